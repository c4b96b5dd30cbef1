#include "platform/ShellActions.h"

#include <QDesktopServices>

bool CShellActions::OpenPage(const QUrl& address) {
    return address.isValid() && QDesktopServices::openUrl(address);
}
