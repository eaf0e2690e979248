#pragma once

// Single files fetched from and put onto FTP sites, and fetched over HTTP(S), through libcurl.
// Every transfer runs on the calling thread under the busy cursor in short steps, serving the
// window events between them as a running work; it ends within its time limit, and a download ends
// at the size limit. A server text may carry a port ("host:2121"); FTP uses port 21 otherwise,
// passive mode, binary transfers, IPv4 and no proxy. HTTP follows redirects and takes its proxy
// from the environment as libcurl does.

#include <QString>

#include <cstdint>

// The milliseconds an HTTP download may take from its start (20000).
extern int32_t http_download_time_limit_ms;
// The milliseconds an FTP transfer may take from its start, connection included (120000).
extern int32_t ftp_transfer_time_limit_ms;
// The most bytes a download takes (256 MiB).
extern int64_t download_size_limit;

// The remote file into the local file, which must not exist yet. A failed transfer leaves no
// local file behind and is told once, naming the file and why. False on any failure.
bool ftp_download_general(const QString& server, const QString& user, const QString& password,
                          const QString& local_file, const QString& remote_file);
// The local file onto the site under the remote name, replacing a file of that name there.
bool ftp_upload_general(const QString& server, const QString& user, const QString& local_file,
                        const QString& remote_file, const QString& password);
// The URL's body into the local file (replaced). Success is an answer of the 200s with its whole
// body within the time and size limits, or for a file: address the whole file. Otherwise the local
// file is deleted, the failure message naming the URL (and the limit, when one was reached) shown,
// and the result is false.
bool http_download(const QString& url, const QString& local_file);
