/*
 * Moves single files over FTP and HTTP with libcurl while the window stays alive. Each public
 * function opens the local file, sets up one curl handle and passes it to perform(), which
 * alternates short network steps with event handling on the same thread. Downloads count their
 * bytes in a download_target, which afterwards tells a stop at the size limit from other write
 * failures. The file and the target are handed to curl as plain pointers, so they must live in the
 * caller until perform() returns. The time limits are read when a session is made, the size limit
 * again for each block written.
 */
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
int32_t ftp_transfer_time_limit_ms = 120000;
// The cast comes before the shift, so the product is formed in 64 bits: 256 << 20 is 268435456,
// and a limit of 2048 MiB or more would not fit a 32-bit int.
int64_t download_size_limit = int64_t(256) << 20;

namespace {
namespace ftp_download_halvik_unit {

// How long one step of a transfer waits for the network before the window's events are served, ms.
constexpr int step_ms = 20;

// unique_ptr calls its deleter only for a handle that is not null, so a failed curl_easy_init()
// needs no special case.
struct curl_deleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using curl_handle = std::unique_ptr<CURL, curl_deleter>;

struct multi_deleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};

// A handle named after the executable that gives up after time_limit_ms.
curl_handle new_session(int32_t time_limit_ms)
{
    // The global setup must come before the first handle. call_once runs it a single time,
    // whichever transfer or thread arrives first.
    static std::once_flag global_setup;
    std::call_once(global_setup, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_handle handle(curl_easy_init());
    if (!handle)
        return handle;
    // Worked out on the first session and then kept. applicationFilePath() needs the
    // QCoreApplication object, so no transfer may start before that exists.
    static const QByteArray agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, agent.constData());
    // Keeps libcurl from using signals for its time limits, since a signal would act on the whole
    // process.
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    // The limit covers the whole transfer, including connecting and the time spent serving events.
    // To libcurl, 0 means no limit.
    curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit_ms));
    return handle;
}

// Runs the transfer in steps of at most step_ms, serving the window's events inside transfer
// between them.
CURLcode perform(CURL* handle, const running_work& transfer)
{
    // The multi interface returns control between steps, where curl_easy_perform() would block
    // until the transfer ended.
    const std::unique_ptr<CURLM, multi_deleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_OK;
    // Starts at 1 only to enter the loop. curl_multi_perform() then sets it to the number of
    // unfinished transfers, here 1 or 0.
    for (int running = 1; running;) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            // The transfer has not finished in this case, so this code stands in for the result it
            // would have reported.
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running) {
            // Returns as soon as the network has something to do, so step_ms bounds only an idle
            // wait and does not slow a fast transfer.
            curl_multi_poll(multi.get(), nullptr, 0, step_ms, nullptr);
            // Other window code can run in here while the caller is still in the middle of its
            // transfer.
            handle_pending_events(transfer);
        }
    }
    int left = 0;
    // CURLM_OK above only says that the steps ran. Whether the transfer itself succeeded is told
    // by its DONE message.
    while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle)
            result = message->data.result;
    // Detached before the multi handle is cleaned up; the caller still queries the easy handle and
    // releases it.
    curl_multi_remove_handle(multi.get(), handle);
    return result;
}

// The local file a download writes, held to the size limit.
struct download_target {
    QFile& file;
    int64_t written = 0;
    // Set when write_to_file() refuses a block, because curl then reports only a general write
    // error.
    bool too_large = false;
};

// A return value other than size * count makes curl abort. Returning 0 therefore ends the download
// both at the size limit and when the disk write falls short.
size_t write_to_file(char* data, size_t size, size_t count, void* target)
{
    auto& into = *static_cast<download_target*>(target);
    const qint64 bytes = static_cast<qint64>(size * count);
    // Tested before writing, so the file never exceeds the limit. With a limit of 200000 and
    // 196608 bytes written, a block of 16384 is refused whole, while a total of exactly 200000
    // passes.
    if (into.written + bytes > download_size_limit) {
        into.too_large = true;
        return 0;
    }
    into.written += bytes;
    return into.file.write(data, bytes) == bytes ? size * count : 0;
}

// Sets the write function and the size limit of a download into target.
void write_into(CURL* handle, download_target& target)
{
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, write_to_file);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &target);
    // Stops a file whose size is announced before its body arrives; the count in write_to_file()
    // covers sizes not known beforehand.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(download_size_limit));
}

bool too_large(CURLcode code, const download_target& target)
{
    return code == CURLE_FILESIZE_EXCEEDED || target.too_large;
}

bool limit_reached(CURLcode code, const download_target& target)
{
    return code == CURLE_OPERATION_TIMEDOUT || too_large(code, target);
}

// Why a transfer failed, as a user reads it.
QString failure_reason(CURLcode code, const download_target& target, int32_t time_limit_ms)
{
    // Divided as a floating-point number, so 1500 ms reads as 1.5 s.
    if (code == CURLE_OPERATION_TIMEDOUT)
        return QStringLiteral("it did not end within the time limit of %1 s").arg(time_limit_ms / 1000.0);
    // Comes before the general text, which would describe a stop by write_to_file() as a mere
    // write error.
    if (too_large(code, target))
        return QStringLiteral("the file is larger than the limit of %1 bytes").arg(download_size_limit);
    return QString::fromUtf8(curl_easy_strerror(code));
}

size_t read_from_file(char* data, size_t size, size_t count, void* file)
{
    const qint64 read = static_cast<QFile*>(file)->read(data, static_cast<qint64>(size * count));
    // A failed read gives -1, which as a size_t would be a huge count, so it becomes curl's abort
    // code. 0 marks the end of the file.
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

// ftp://server/remote, every character of the remote name outside the unreserved ones and "/"
// percent-encoded.
QByteArray ftp_url(const QString& server, const QString& remote_file)
{
    QString path = remote_file;
    // Separators are unified first, so that leading backslashes are dropped too: "\data\a b.kq2"
    // ends up as "data/a%20b.kq2", a path relative to the login folder.
    path.replace(u'\\', u'/');
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return "ftp://" + server.trimmed().toUtf8() + '/' + path.toUtf8().toPercentEncoding("/");
}

void set_ftp_site(CURL* handle, const QByteArray& url, const QByteArray& user, const QByteArray& password)
{
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    // Without a user the password is ignored as well, and libcurl logs in anonymously.
    if (!user.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    // Tries the extended passive command first; libcurl falls back to PASV when the server refuses
    // it.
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
    // Shows the message and returns false, so that each failing path reports once and ends in a
    // single statement.
    const auto failed = [&](const QString& reason) {
        show_message(QStringLiteral("The download of %1 from %2 failed: %3.").arg(remote_file, server.trimmed(), reason));
        return false;
    };
    const wait_cursor busy;
    const running_work transfer(QStringLiteral("the download of ") + remote_file);
    // Copied because events served during the transfer could change the global; the message must
    // name the limit this session was given.
    const int32_t time_limit_ms = ftp_transfer_time_limit_ms;
    curl_handle session = new_session(time_limit_ms);
    QFile file(local_path(local_file));
    if (!session)
        return failed(QStringLiteral("no transfer could be set up"));
    // NewOnly makes the open fail for an existing file. That path returns before file.remove(), so
    // only a file made by this call is ever deleted.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failed(QStringLiteral("the local file %1 cannot be made").arg(local_file));
    const QByteArray url = ftp_url(server, remote_file);
    const QByteArray user_text = user.toUtf8();
    const QByteArray password_text = password.toUtf8();
    set_ftp_site(session.get(), url, user_text, password_text);
    download_target target{file};
    write_into(session.get(), target);
    const CURLcode result = perform(session.get(), transfer);
    file.close();
    if (result == CURLE_OK)
        return true;
    file.remove();
    return failed(failure_reason(result, target, time_limit_ms));
}

// The password comes last here but third in ftp_download_general(). All five parameters are
// QStrings, so swapped arguments would still compile.
bool ftp_upload_general(const QString& server, const QString& user, const QString& local_file,
                        const QString& remote_file, const QString& password)
{
    using namespace ftp_download_halvik_unit;
    const wait_cursor busy;
    const running_work transfer(QStringLiteral("the upload of ") + local_file);
    curl_handle session = new_session(ftp_transfer_time_limit_ms);
    QFile file(local_path(local_file));
    // Unlike a download, an upload fails without a message; telling the user is left to the
    // caller.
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
    return perform(session.get(), transfer) == CURLE_OK;
}

bool http_download(const QString& url, const QString& local_file)
{
    using namespace ftp_download_halvik_unit;
    bool done = false;
    // The limit that ended the download, as the message tells it.
    QString reached;
    QFile file(local_path(local_file));
    {
        // This block ends the busy cursor and the running work before the failure message below is
        // shown.
        const wait_cursor busy;
        const running_work transfer(QStringLiteral("the download of ") + url);
        const int32_t time_limit_ms = http_download_time_limit_ms;
        curl_handle session = new_session(time_limit_ms);
        // Opening empties an existing file at once. If either condition fails, done stays false
        // and the cleanup below still runs.
        if (session && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QByteArray address = url.toUtf8();
            curl_easy_setopt(session.get(), CURLOPT_URL, address.constData());
            curl_easy_setopt(session.get(), CURLOPT_FOLLOWLOCATION, 1L);
            // Makes answers of 400 and above fail, instead of storing the server's error page as
            // the file.
            curl_easy_setopt(session.get(), CURLOPT_FAILONERROR, 1L);
            download_target target{file};
            write_into(session.get(), target);
            const CURLcode result = perform(session.get(), transfer);
            // A file: address has no answer code; it is read whole or not at all.
            const bool local = QUrl(url).isLocalFile();
            long status = 0;
            // After redirects the status is that of the last answer. A complete transfer with
            // another status, such as a 304, still counts as failed.
            done = result == CURLE_OK &&
                   (local || (curl_easy_getinfo(session.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                              status >= 200 && status < 300));
            // Only the time and size limits add a reason; a missing page or a refused connection
            // is told by the URL alone.
            if (limit_reached(result, target))
                reached = failure_reason(result, target, time_limit_ms);
        }
        file.close();
    }
    if (!done) {
        file.remove();
        show_message(QStringLiteral("Error: The download of the requested file failed! Sorry that it did not work "
                                    "out this time.\n\rFile: ") +
                     url + (reached.isEmpty() ? QString() : QStringLiteral("\n\rReason: ") + reached));
    }
    return done;
}
