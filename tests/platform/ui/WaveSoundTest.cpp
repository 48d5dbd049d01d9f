/*
 * Builds wave files in memory, byte by byte, and checks which ones the reader accepts and what
 * format and samples it returns. The small helpers nest: numbers go into chunks, and chunks into a
 * RIFF file. After the accepted, refused and truncated cases, the shipped sounds are read from
 * disk, and the player is given files that it must decline.
 */
#include "ui/WaveSound.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A declared size of 0 means the true one; another value makes a chunk that lies about its length.
// The padding byte isn't counted: "abc" declares 3 bytes and takes 4.
QByteArray chunk(const QByteArray& id, const QByteArray& body, quint32 declared = 0) {
    QByteArray c = id + le32(declared ? declared : static_cast<quint32>(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits, quint16 subtag = 0) {
    // Bytes per frame: 2 channels of 16 bits give 4, and at 22050 frames a second that makes 88200
    // bytes a second.
    const quint16 align = channels * bits / 8;
    QByteArray body = le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
    // The extension is 22 bytes long: 2 + 4 + 2 + 14. The real format tag opens its last 16 bytes.
    if (tag == 0xFFFE)
        body += le16(22) + le16(bits) + le32(0) + le16(subtag) + QByteArray(14, '\0');
    return chunk("fmt ", body);
}

QByteArray riff(const QByteArray& chunks) {
    // The size covers "WAVE" and the chunks, but not the 8 bytes before it.
    return "RIFF" + le32(4 + chunks.size()) + "WAVE" + chunks;
}

TEST(ReadWave, ReadsTheSampleFormatsItCanPlay) {
    struct Case {
        const char* name;
        QByteArray fmtChunk;
        QAudioFormat::SampleFormat format;
        int channels;
        int rate;
    };
    const Case cases[] = {
        {"16-bit mono", fmt(1, 1, 22050, 16), QAudioFormat::Int16, 1, 22050},
        {"8-bit stereo", fmt(1, 2, 11025, 8), QAudioFormat::UInt8, 2, 11025},
        {"32-bit integer", fmt(1, 1, 48000, 32), QAudioFormat::Int32, 1, 48000},
        {"float", fmt(3, 2, 44100, 32), QAudioFormat::Float, 2, 44100},
        {"extensible PCM", fmt(0xFFFE, 2, 44100, 16, 1), QAudioFormat::Int16, 2, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 48 is a multiple of each frame size in the table (2, 4 and 8 bytes), so no sample is cut
        // off.
        const QByteArray samples(48, '\x11');
        // An odd-length chunk before the samples is padded and passed over.
        const auto wave = ui::ReadWave(riff(c.fmtChunk + chunk("LIST", "abc") + chunk("data", samples)));
        ASSERT_TRUE(wave.has_value());
        EXPECT_EQ(wave->format.sampleFormat(), c.format);
        EXPECT_EQ(wave->format.channelCount(), c.channels);
        EXPECT_EQ(wave->format.sampleRate(), c.rate);
        EXPECT_EQ(wave->samples, samples);
    }
}

TEST(ReadWave, RefusesWhatItCannotPlay) {
    // Valid samples, so that the refusals below come from what surrounds them.
    const QByteArray data = chunk("data", QByteArray(8, '\0'));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not RIFF", "RIFX" + le32(4) + "WAVE"},
        {"not WAVE", "RIFF" + le32(4) + "AVI "},
        {"samples before their format", riff(data + fmt(1, 1, 22050, 16))},
        {"no samples", riff(fmt(1, 1, 22050, 16))},
        {"ADPCM", riff(fmt(2, 1, 22050, 4) + data)},
        {"24-bit", riff(fmt(1, 1, 22050, 24) + data)},
        {"no channel", riff(fmt(1, 0, 22050, 16) + data)},
        {"short format chunk", riff(chunk("fmt ", QByteArray(10, '\0')) + data)},
        {"chunk longer than the file", riff(fmt(1, 1, 22050, 16) + chunk("LIST", "ab", 1000) + data)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ui::ReadWave(c.bytes).has_value());
    }
}

TEST(ReadWave, KeepsTheWholeFramesOfTruncatedSamples) {
    // Declared longer than the file (a writer that could not seek back), and ending mid-frame.
    const QByteArray bytes = riff(fmt(1, 2, 22050, 16) + "data" + le32(0xFFFFFFFF) + QByteArray(11, '\x22'));
    const auto wave = ui::ReadWave(bytes);
    ASSERT_TRUE(wave.has_value());
    // A frame is 2 channels of 2 bytes: 11 bytes hold two frames, and the last 3 bytes are
    // dropped.
    EXPECT_EQ(wave->samples.size(), 8);
}

TEST(ReadWave, ReadsTheShippedSounds) {
    const QDir media(QStringLiteral(LEDGORA_DATA_DIR "/Media"));
    const QStringList sons = media.entryList({QStringLiteral("*.wav")});
    // Adding or removing a sound means changing this number; it also catches a wrong folder, which
    // would leave the loop empty.
    ASSERT_EQ(sons.size(), 7);
    for (const QString& son : sons) {
        SCOPED_TRACE(son.toStdString());
        QFile f(media.filePath(son));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto wave = ui::ReadWave(f.readAll());
        ASSERT_TRUE(wave.has_value());
        EXPECT_GT(wave->samples.size(), 0);
    }
}

TEST(WavePlayer, PlaysNothingFromAFileThatIsNotAWave) {
    ui::WavePlayer player;
    EXPECT_FALSE(player.Play(QStringLiteral(LEDGORA_DATA_DIR "/Media/absent.wav")));
    // This file exists but is C++ source, so the refusal comes from its content.
    EXPECT_FALSE(player.Play(QStringLiteral(LEDGORA_TEST_DIR "/WaveSoundTest.cpp")));
}

} // namespace
