#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog's labels) in Korean. Every text of
// the suite is Korean, so Korean buttons belong beside them whatever language the system is set
// to: Qt's Korean translation is loaded for a Korean system locale and for any other one alike.
// Each program calls this once, right after making its application object.

class QCoreApplication;

// False when Qt's Korean translation is not installed (Debian's qt6-translations-l10n); Qt's
// texts then stay English.
bool InstallKoreanTranslations(QCoreApplication& application);
