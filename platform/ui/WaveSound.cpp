/*
 * Parses a RIFF WAVE image held in memory and plays its samples on the default audio output.
 * ReadWave walks the chunks up to the data chunk and needs the format chunk before it. Play keeps
 * the samples in the player and lets the sink pull them through a buffer after the call has
 * returned, so stop() must end the sink before the samples are replaced or destroyed.
 */
#include "ui/WaveSound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>

namespace ui {

namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;

quint16 le16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 le32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

// WAVE stores 8-bit PCM samples unsigned and wider ones signed, hence UInt8 beside Int16 and
// Int32.
std::optional<QAudioFormat::SampleFormat> sampleFormat(quint16 tag, quint16 bits) {
    if (tag == kFormatPcm) {
        switch (bits) {
        case 8:
            return QAudioFormat::UInt8;
        case 16:
            return QAudioFormat::Int16;
        case 32:
            return QAudioFormat::Int32;
        default:
            return std::nullopt;
        }
    }
    if (tag == kFormatFloat && bits == 32)
        return QAudioFormat::Float;
    return std::nullopt;
}

} // namespace

std::optional<WaveSound> ReadWave(const QByteArray& bytes) {
    const char* d = bytes.constData();
    const qsizetype size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<QAudioFormat> format;
    // The 8 bytes are the chunk's id and length, so reading the length stays within the bytes.
    for (qsizetype pos = 12; pos + 8 <= size;) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 length = le32(d + pos + 4);
        const qsizetype body = pos + 8;
        if (id == "data") {
            if (!format)
                return std::nullopt;
            // A writer that could not seek back leaves the data length too long: keep what is there.
            const qsizetype available = std::min<qsizetype>(length, size - body);
            // Only whole frames are kept: in 16-bit stereo a frame takes 4 bytes, so 1003
            // available bytes give 1000.
            return WaveSound{*format, bytes.mid(body, available - available % format->bytesPerFrame())};
        }
        // Tested after the data case, which tolerates a length that is too long. For the other
        // chunks it keeps the reads below within the bytes.
        if (length > static_cast<quint64>(size - body))
            return std::nullopt;
        if (id == "fmt ") {
            if (length < 16)
                return std::nullopt;
            quint16 tag = le16(d + body);
            const quint16 channels = le16(d + body + 2);
            const quint32 rate = le32(d + body + 4);
            const quint16 bits = le16(d + body + 14);
            // An extensible header names the real format in the first two bytes of its GUID.
            if (tag == kFormatExtensible && length >= 26)
                tag = le16(d + body + 24);
            const auto sample = sampleFormat(tag, bits);
            // The upper bound on the rate also keeps the conversion to int below from overflowing.
            if (!sample || channels == 0 || rate == 0 || rate > 1'000'000)
                return std::nullopt;
            QAudioFormat f;
            f.setSampleFormat(*sample);
            f.setChannelCount(channels);
            f.setSampleRate(static_cast<int>(rate));
            format = f;
        }
        // Chunks are padded to an even length.
        pos = body + length + (length & 1);
    }
    return std::nullopt;
}

WavePlayer::WavePlayer(QObject* parent) : QObject(parent) {}

// The sink must go here: as a child object it would otherwise be deleted by the QObject
// destructor, after buffer_ and samples_ are gone.
WavePlayer::~WavePlayer() {
    stop();
}

void WavePlayer::stop() {
    if (sink_) {
        sink_->stop();
        delete sink_;
        sink_ = nullptr;
    }
    buffer_.close();
}

bool WavePlayer::Play(const QString& fichier) {
    // Done before the file is even opened, so a call that fails also ends the sound that was
    // playing.
    stop();
    QFile file(fichier);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::optional<WaveSound> sound = ReadWave(file.readAll());
    if (!sound)
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    samples_ = std::move(sound->samples);
    // The buffer refers to samples_ itself rather than to a copy, which is why the samples live in
    // the player and not in this method.
    buffer_.setBuffer(&samples_);
    buffer_.open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(device, sound->format, this);
    // The output is given back once the samples are played.
    QAudioSink* sink = sink_;
    connect(sink, &QAudioSink::stateChanged, this, [sink](QAudio::State state) {
        if (state == QAudio::IdleState)
            sink->stop();
    });
    sink_->start(&buffer_);
    return true;
}

} // namespace ui
