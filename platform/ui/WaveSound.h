#pragma once

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QObject>

#include <optional>

class QAudioSink;

namespace ui {

// The samples of a RIFF WAVE file and their format.
struct WaveSound {
    QAudioFormat format;
    QByteArray samples;
};

// Reads a RIFF WAVE file of integer PCM samples (8, 16 or 32 bits) or 32-bit float samples, in
// any number of channels and any rate; nullopt for anything else or a malformed file.
std::optional<WaveSound> ReadWave(const QByteArray& bytes);

// Plays one wave file at a time and returns at once; a new sound stops the one playing. The
// player owns its output, so nothing plays or loads past its destruction.
class WavePlayer : public QObject {
public:
    explicit WavePlayer(QObject* parent = nullptr);
    ~WavePlayer() override;

    // False, playing nothing, when the file cannot be read as a wave file or no audio output
    // exists.
    bool Play(const QString& fichier);

private:
    void stop();

    QAudioSink* sink_ = nullptr;
    QBuffer buffer_;
    QByteArray samples_;
};

} // namespace ui
