#include "platform/internet/ftp_download_halvik.h"

#include "foundation/folders.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

int32_t http_download_time_limit_ms = 20000;

namespace {
namespace ftp_download_halvik_unit {

struct curl_deleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using curl_handle = std::unique_ptr<CURL, curl_deleter>;

// A handle named after the executable, serving the window events inside transfer while it
// transfers.
curl_handle new_session(const running_work& transfer)
{
    static std::once_flag global_setup;
    std::call_once(global_setup, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_handle handle(curl_easy_init());
    if (!handle)
        return handle;
    static const QByteArray agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle.get(), CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle.get(), CURLOPT_XFERINFOFUNCTION,
                     +[](void* work, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                         handle_pending_events(*static_cast<const running_work*>(work));
                         return 0;
                     });
    return handle;
}

size_t write_to_file(char* data, size_t size, size_t count, void* file)
{
    const qint64 bytes = static_cast<qint64>(size * count);
    return static_cast<QFile*>(file)->write(data, bytes) == bytes ? size * count : 0;
}

size_t read_from_file(char* data, size_t size, size_t count, void* file)
{
    const qint64 read = static_cast<QFile*>(file)->read(data, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

// ftp://server/remote, every character of the remote name outside the unreserved ones and "/"
// percent-encoded.
QByteArray ftp_url(const QString& server, const QString& remote_file)
{
    QString path = remote_file;
    path.replace(u'\\', u'/');
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return "ftp://" + server.trimmed().toUtf8() + '/' + path.toUtf8().toPercentEncoding("/");
}

void set_ftp_site(CURL* handle, const QByteArray& url, const QByteArray& user, const QByteArray& password)
{
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    curl_easy_setopt(handle, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
}

}  // namespace ftp_download_halvik_unit
}  // namespace

bool ftp_download_general(const QString& server, const QString& user, const QString& password,
                          const QString& local_file, const QString& remote_file)
{
    using namespace ftp_download_halvik_unit;
    const wait_cursor busy;
    const running_work transfer(QStringLiteral("the download of ") + remote_file);
    curl_handle session = new_session(transfer);
    QFile file(local_path(local_file));
    if (!session || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray url = ftp_url(server, remote_file);
    const QByteArray user_text = user.toUtf8();
    const QByteArray password_text = password.toUtf8();
    set_ftp_site(session.get(), url, user_text, password_text);
    curl_easy_setopt(session.get(), CURLOPT_WRITEFUNCTION, write_to_file);
    curl_easy_setopt(session.get(), CURLOPT_WRITEDATA, &file);
    const bool done = curl_easy_perform(session.get()) == CURLE_OK;
    file.close();
    if (!done)
        file.remove();
    return done;
}

bool ftp_upload_general(const QString& server, const QString& user, const QString& local_file,
                        const QString& remote_file, const QString& password)
{
    using namespace ftp_download_halvik_unit;
    const wait_cursor busy;
    const running_work transfer(QStringLiteral("the upload of ") + local_file);
    curl_handle session = new_session(transfer);
    QFile file(local_path(local_file));
    if (!session || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray url = ftp_url(server, remote_file);
    const QByteArray user_text = user.toUtf8();
    const QByteArray password_text = password.toUtf8();
    set_ftp_site(session.get(), url, user_text, password_text);
    curl_easy_setopt(session.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(session.get(), CURLOPT_READFUNCTION, read_from_file);
    curl_easy_setopt(session.get(), CURLOPT_READDATA, &file);
    curl_easy_setopt(session.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    return curl_easy_perform(session.get()) == CURLE_OK;
}

bool http_download(const QString& url, const QString& local_file)
{
    using namespace ftp_download_halvik_unit;
    bool done = false;
    QFile file(local_path(local_file));
    {
        const wait_cursor busy;
        const running_work transfer(QStringLiteral("the download of ") + url);
        curl_handle session = new_session(transfer);
        if (session && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QByteArray address = url.toUtf8();
            curl_easy_setopt(session.get(), CURLOPT_URL, address.constData());
            curl_easy_setopt(session.get(), CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(session.get(), CURLOPT_FAILONERROR, 1L);
            curl_easy_setopt(session.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(http_download_time_limit_ms));
            curl_easy_setopt(session.get(), CURLOPT_WRITEFUNCTION, write_to_file);
            curl_easy_setopt(session.get(), CURLOPT_WRITEDATA, &file);
            // A file: address has no answer code; it is read whole or not at all.
            const bool local = QUrl(url).isLocalFile();
            long status = 0;
            done = curl_easy_perform(session.get()) == CURLE_OK &&
                   (local || (curl_easy_getinfo(session.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                              status >= 200 && status < 300));
        }
        file.close();
    }
    if (!done) {
        file.remove();
        show_message(QStringLiteral("Error: The download of the requested file failed! Sorry that it did not work "
                                    "out this time.\n\rFile: ") +
                     url);
    }
    return done;
}
