// A program that ends while its speech thread is inside the sound library named on its
// command line: a call is being said, the speaker goes, and main returns.
#include "speech/espeak_speaker.h"
#include "speech/phrases.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLibrary>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString library = QCoreApplication::arguments().value(1);
    QLibrary sound(library);
    const auto inside = reinterpret_cast<int (*)()>(sound.resolve("slow_sound_inside"));
    if (!inside) {
        std::fprintf(stderr, "%s\n", qPrintable(sound.errorString()));
        return 2;
    }
    speech::LibraryNames names;
    names.pulse = library;
    names.pulseVersion = -1;
    {
        speech::EspeakSpeaker speaker(names);
        const QString reason = speaker.unavailableReason();
        if (!reason.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 3;
        }
        speaker.say(speech::callPhrase(12));
        const QDeadlineTimer limit(10000);
        while (!inside()) {
            if (limit.hasExpired())
                return 4;
            QThread::msleep(5);
        }
    }
    std::fputs("speaker gone\n", stdout);
    return 0;
}
