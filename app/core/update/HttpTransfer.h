// HTTPS requests of the update with libcurl: the version file, the setup package and its
// signature. The calls block, so they run on a worker thread; Cancel and the progress
// counters may be used from any thread.
#pragma once

#include "core/update/UpdateSettings.h"

#include <atomic>
#include <functional>
#include <string>

#include <wx/string.h>

class CHttpTransfer {
public:
    struct Result {
        int nCurlCode = 0;    // CURLcode, 0 when the whole answer arrived
        long nHttpStatus = 0; // the server's status, 0 when no answer came
        bool bReceived = false; // part of the answer's body had arrived

        bool Succeeded() const { return nCurlCode == 0; }
        bool IsCancelled() const;
        // A failure that a new attempt may overcome: no connection, no answer, a server error.
        bool IsRetryable() const;
        // The failure in Italian, for the user.
        wxString ErrorText() const;
    };

    CHttpTransfer(const CUpdateSettings& settings, const char* pszUserAgent);

    // A small text, at most nLimit bytes.
    Result Get(const wxString& strUrl, std::string& body, size_t nLimit);
    // Streams the body into an open, empty file; an answer of more than nLimit bytes (announced
    // or sent) is refused as it comes, before it can fill the disk.
    Result Download(const wxString& strUrl, int fd, long long nLimit);

    // The same, attempted again after a pause while the failure is retryable and nothing
    // was received, up to the settings' number of attempts.
    Result GetWithRetries(const wxString& strUrl, std::string& body, size_t nLimit);
    Result DownloadWithRetries(const wxString& strUrl, int fd, long long nLimit);

    void Cancel();
    bool IsCancelled() const { return m_bCancel; }

    // Bytes of the body received so far, and its announced size (0 while unknown).
    long long Received() const { return m_nReceived; }
    long long Total() const { return m_nTotal; }

private:
    using Sink = std::function<bool(const char* data, size_t size)>;
    Result Perform(const wxString& strUrl, long long nLimit, const Sink& sink);
    Result WithRetries(const std::function<Result()>& attempt);

    CUpdateSettings m_settings;
    std::string m_strUserAgent;
    std::atomic<bool> m_bCancel{false};
    std::atomic<long long> m_nReceived{0};
    std::atomic<long long> m_nTotal{0};
};
