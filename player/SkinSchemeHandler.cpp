#include "player/SkinSchemeHandler.h"

#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

CSkinSchemeHandler::CSkinSchemeHandler(const CSkinAccess& access, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_access(access) {}

void CSkinSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    // The request guard has refused what is not allowed already; a file may have changed since.
    if (!m_access.Allows(job->requestUrl())) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto* file = new QFile(CSkinAccess::PathOf(job->requestUrl()), job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // By the name alone: reading the content to guess costs every load a second read.
    QByteArray type = QMimeDatabase()
                          .mimeTypeForFile(file->fileName(), QMimeDatabase::MatchExtension)
                          .name()
                          .toLatin1();
    if (type.startsWith("text/")) {
        type += ";charset=EUC-KR";
    }
    job->reply(type, file);
}
