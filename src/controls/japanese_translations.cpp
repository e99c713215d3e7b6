/*
 * Makes Japanese the default locale and installs Qt's own Japanese translations, trying the
 * combined catalogue first and the base module's file second.
 */
#include "controls/japanese_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace verda {

bool InstallJapaneseTranslations() {
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt_ja" gathers the modules' files (qtbase_ja and others).
    auto* translator = new QTranslator(QCoreApplication::instance());
    bool loaded = translator->load(japanese, QStringLiteral("qt"), QStringLiteral("_"), folder);
    if (!loaded) {
        loaded = translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    }
    if (!loaded) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace verda
