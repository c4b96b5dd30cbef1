#include "platform/KoreanTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallKoreanTranslations(QCoreApplication& application) {
    // A Korean system locale picks its own file (ko_KR, then ko); any other falls back to Korean.
    const QLocale system = QLocale::system();
    const QLocale korean = system.language() == QLocale::Korean
                               ? system
                               : QLocale(QLocale::Korean, QLocale::SouthKorea);
    auto* translator = new QTranslator(&application);
    if (!translator->load(korean, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
