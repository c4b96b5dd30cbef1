/*
 * Blocks each request whose address the shared CSkinAccess refuses; that object must outlive the
 * guard.
 */
#include "player/SkinRequestGuard.h"

CSkinRequestGuard::CSkinRequestGuard(const CSkinAccess& access, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_access(access) {}

void CSkinRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (!m_access.Allows(info.requestUrl())) {
        info.block(true);
    }
}
