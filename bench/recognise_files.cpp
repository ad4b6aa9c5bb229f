// Prints, for each file named, the encoding the editor would offer to convert it from
// when it is opened ("-" for none), one line each.
#include "core/recognition.h"

#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("unreadable\n");
            continue;
        }
        const std::optional<cyrillic::Encoding> guess = cyrillic::recognise(file.read(cyrillic::kSampleSize + 4));
        std::printf("%s\n", guess ? qPrintable(cyrillic::encodingName(*guess)) : "-");
    }
    return 0;
}
