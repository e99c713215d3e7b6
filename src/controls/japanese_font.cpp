/*
 * Builds the program's two Japanese faces, proportional and fixed-pitch, from ordered family lists
 * sized in pixels, through one shared set-up function.
 */
#include "controls/japanese_font.h"

#include <QStringList>

namespace verda {

namespace {

QFont MakeFont(const QStringList& families, QFont::StyleHint hint, int pixelSize) {
    QFont font;
    // Qt tries the families in order and takes the first one installed; the style hint picks a
    // generic face when none of them is.
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QFont PGothicFont(int pixelSize) {
    return MakeFont({QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                     QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP"),
                     QStringLiteral("Droid Sans Japanese")},
                    QFont::SansSerif, pixelSize);
}

QFont GothicFont(int pixelSize) {
    return MakeFont({QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                     QStringLiteral("VL Gothic"), QStringLiteral("Noto Sans Mono CJK JP")},
                    QFont::Monospace, pixelSize);
}

} // namespace verda
