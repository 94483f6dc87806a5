/*
 * Fetches https addresses with libcurl, into a string or an open file descriptor, under a byte
 * limit. Get and Download each hand Perform a sink that takes the body piece by piece, and
 * WithRetries repeats them while the failure is a passing one. The cancel flag and the counters
 * are atomics that the libcurl callbacks use during the transfer while another thread sets or
 * reads them. Cancelling is final: nothing clears the flag, so a cancelled object cannot be used
 * for another transfer.
 */
#include "core/update/HttpTransfer.h"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// The global set-up must be complete before the first handle is made; a second object constructed
// at the same moment waits here until it is.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks share with Perform. The pointers lead to its sink and to the object's
// atomics, so it is valid only during that call.
struct Transfer {
    const std::function<bool(const char*, size_t)>* sink;
    std::atomic<bool>* cancel;
    std::atomic<long long>* received;
    std::atomic<long long>* total;
    bool any = false;
};

// libcurl takes a return value other than the size it offered as a failed write, so 0 stops the
// transfer at once. Only bytes the sink accepted are counted.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (*t->cancel || !(*t->sink)(data, n))
        return 0; // ends the transfer with a write error
    t->any = t->any || n > 0;
    *t->received += static_cast<long long>(n);
    return n;
}

// A non-zero return makes libcurl abort. It also calls this while no data flows, so a cancel is
// noticed even when the server is silent. A total of 0 means the size is unknown and is not
// stored.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    if (dltotal > 0)
        *t->total = dltotal;
    return *t->cancel ? 1 : 0;
}

// write may take less than it was given: if 10000 of 16384 bytes go out, the next round offers the
// remaining 6384. A call interrupted by a signal is simply repeated.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool CHttpTransfer::Result::IsCancelled() const
{
    return nCurlCode == CURLE_ABORTED_BY_CALLBACK;
}

// Once body bytes have reached the sink a failure is final, whatever its code. Otherwise
// connection failures and statuses from 500 up may pass: 503 is tried again, 404 is not.
bool CHttpTransfer::Result::IsRetryable() const
{
    if (bReceived)
        return false;
    switch (nCurlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return true;
    case CURLE_HTTP_RETURNED_ERROR:
        return nHttpStatus >= 500;
    default:
        return false;
    }
}

wxString CHttpTransfer::Result::ErrorText() const
{
    switch (nCurlCode) {
    case CURLE_OK:
        return wxString();
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return "L'indirizzo del server degli aggiornamenti non è valido.";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "Impossibile risolvere il nome del server.";
    case CURLE_COULDNT_CONNECT:
        return "Impossibile stabilire una connessione con il server.";
    case CURLE_OPERATION_TIMEDOUT:
        return "Il server non ha risposto entro il tempo previsto.";
    case CURLE_SSL_CONNECT_ERROR:
        return "Impossibile stabilire una connessione protetta con il server.";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
        return "Il certificato di sicurezza del server non è valido.";
    case CURLE_HTTP_RETURNED_ERROR:
        if (nHttpStatus == 404 || nHttpStatus == 410)
            return "Il file richiesto non è presente sul server.";
        return wxString::Format("Il server ha risposto con un errore (HTTP %ld).", nHttpStatus);
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return "La connessione con il server si è interrotta.";
    // An answer over the limit ends here either way: an announced size gives
    // CURLE_FILESIZE_EXCEEDED, a refusal by the sink gives CURLE_WRITE_ERROR.
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        return "La risposta del server non è valida.";
    case CURLE_ABORTED_BY_CALLBACK:
        return "Operazione interrotta.";
    default:
        return wxString::Format("Errore di comunicazione con il server (codice %d).", nCurlCode);
    }
}

CHttpTransfer::CHttpTransfer(const CUpdateSettings& settings, const char* pszUserAgent)
    : m_settings(settings), m_strUserAgent(pszUserAgent)
{
    InitCurlOnce();
}

void CHttpTransfer::Cancel()
{
    m_bCancel = true;
}

CHttpTransfer::Result CHttpTransfer::Perform(const wxString& strUrl, long long nLimit, const Sink& sink)
{
    Result result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.nCurlCode = CURLE_FAILED_INIT;
        return result;
    }
    // Each attempt counts from zero, so the progress shown after a retry does not include the
    // earlier one.
    m_nReceived = 0;
    m_nTotal = 0;
    Transfer t{&sink, &m_bCancel, &m_nReceived, &m_nTotal};

    const std::string url = strUrl.utf8_string();
    const std::string caFile = m_settings.strCAFile.utf8_string();
    curl_slist* headers = nullptr;
    // The answer must come from the server itself, never from a cache on the way.
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, m_strUserAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects have their own protocol list; this keeps a redirect from leading away from https.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    // Turns a status of 400 or more into CURLE_HTTP_RETURNED_ERROR. Without it the server's error
    // page would arrive as the body and the request would count as successful.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // An answer that announces more than the limit is refused before its body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(nLimit));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops sending for a minute is given up, not waited for for ever.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // CURLOPT_NOSIGNAL stays off: this libcurl resolves names on a thread of its own (no
    // alarm signals), and with it off libcurl keeps a peer's closed socket from raising
    // SIGPIPE in the program.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Progress calls are off by default; without this OnProgress would not run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

    result.nCurlCode = curl_easy_perform(curl);
    // A cancel seen in OnBody comes back as a write error, and one that arrives at the very end as
    // success; both are reported as a cancellation.
    if (m_bCancel)
        result.nCurlCode = CURLE_ABORTED_BY_CALLBACK;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.nHttpStatus);
    result.bReceived = t.any;

    curl_easy_cleanup(curl);
    // libcurl does not copy the header list, so it is freed only after the handle that refers to
    // it.
    curl_slist_free_all(headers);
    return result;
}

CHttpTransfer::Result CHttpTransfer::Get(const wxString& strUrl, std::string& body, size_t nLimit)
{
    body.clear();
    return Perform(strUrl, static_cast<long long>(nLimit), [&](const char* data, size_t size) {
        // Checked before appending, so the body never exceeds the limit: with 1000 bytes held and
        // a limit of 1024, a piece of 30 is refused whole.
        if (body.size() + size > nLimit)
            return false;
        body.append(data, size);
        return true;
    });
}

// Writes from the descriptor's current position and leaves it open; closing it is up to the
// caller.
CHttpTransfer::Result CHttpTransfer::Download(const wxString& strUrl, int fd, long long nLimit)
{
    long long written = 0;
    const Result result = Perform(strUrl, nLimit, [&](const char* data, size_t size) {
        // One that does not say its size is cut off at the limit.
        if (written + static_cast<long long>(size) > nLimit)
            return false;
        written += static_cast<long long>(size);
        return WriteAll(fd, data, size);
    });
    return result;
}

// The first try counts as an attempt: a setting of 3 gives at most three tries with two pauses,
// and a setting of 1 or less still gives one.
CHttpTransfer::Result CHttpTransfer::WithRetries(const std::function<Result()>& attempt)
{
    Result result;
    for (int n = 1;; ++n) {
        result = attempt();
        if (result.Succeeded() || m_bCancel || !result.IsRetryable() || n >= m_settings.nOpenAttempts)
            return result;
        // The pause, cut short when the user stops the transfer.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_settings.nRetryPauseMs);
        // Sleeping in short steps lets a cancel end the pause within about 20 milliseconds; the
        // steady clock keeps a change of the system time from stretching it.
        while (!m_bCancel && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (m_bCancel) {
            result.nCurlCode = CURLE_ABORTED_BY_CALLBACK;
            return result;
        }
    }
}

CHttpTransfer::Result CHttpTransfer::GetWithRetries(const wxString& strUrl, std::string& body, size_t nLimit)
{
    return WithRetries([&] { return Get(strUrl, body, nLimit); });
}

CHttpTransfer::Result CHttpTransfer::DownloadWithRetries(const wxString& strUrl, int fd, long long nLimit)
{
    return WithRetries([&] {
        // A retry happens only when nothing was written; start the file afresh all the same.
        if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
            Result failed;
            // Not a retryable code, so WithRetries stops here instead of repeating a file
            // operation that failed.
            failed.nCurlCode = CURLE_WRITE_ERROR;
            return failed;
        }
        return Download(strUrl, fd, nLimit);
    });
}
