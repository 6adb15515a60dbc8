/*
 * Sends mail over SMTP in steps that never wait. Send copies a message into a Transfer and queues
 * it under the mutex; Poll hands the queued ones to Start, steps libcurl's multi handle and
 * reports the transfers that ended. A Transfer has one owner at a time: queued_, then running_,
 * then a local in Poll that frees it after its completion. The multi handle is used without the
 * lock, so Poll belongs to one thread.
 */
#include "devices/mail_curl/CurlMailSender.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Engine.h"

namespace devices {

namespace {

// A header value must not carry a line break: it would start a header of its own.
bool SafeHeader(const std::string& value) { return value.find_first_of("\r\n") == std::string::npos; }

// Addresses are put between angle brackets in the headers and the envelope, so a bracket or blank
// inside would end them early. "a@b" passes, "A <a@b>" does not.
bool SafeAddress(const std::string& address) {
  return !address.empty() && SafeHeader(address) && address.find_first_of("<> \t") == std::string::npos &&
         address.find('@') != std::string::npos;
}

std::string RfcDate() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return buffer;
}

void CurlOnce() {
  // The static's initializer runs once per process, even when several senders are constructed at
  // the same time.
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

}  // namespace

// libcurl keeps raw pointers to this object, its error buffer and its recipients, so it must stay
// at one address while the transfer runs; moving the unique_ptr keeps it there.
struct CurlMailSender::Transfer {
  engine::MailServer server;
  engine::MailMessage message;
  Done done;
  std::string payload;
  std::size_t offset = 0;
  CURL* easy = nullptr;
  curl_slist* recipients = nullptr;
  char error[CURL_ERROR_SIZE] = {};

  // The easy handle goes first because it still refers to the recipients list. It must have left
  // the multi handle by now.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (recipients) curl_slist_free_all(recipients);
  }

  // Hands out the payload piece by piece: 100 bytes with room for 64 give 64, then 36, then 0,
  // which libcurl takes as the end.
  static size_t Read(char* buffer, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    size_t room = size * count;
    size_t left = self->payload.size() - self->offset;
    size_t n = std::min(room, left);
    std::memcpy(buffer, self->payload.data() + self->offset, n);
    self->offset += n;
    return n;
  }
};

CurlMailSender::CurlMailSender() {
  CurlOnce();
  // This may be null; Start then refuses each message, and running_ stays empty.
  multi_ = curl_multi_init();
}

CurlMailSender::~CurlMailSender() {
  // Handles leave the multi handle before clear() frees them through ~Transfer, and the multi
  // handle goes last. Queued transfers have no easy handle yet.
  for (auto& transfer : running_) {
    if (transfer->easy) curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
  }
  running_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Addresses and subject go in as they are: Start checks them first, and other callers must do the
// same.
std::string CurlMailSender::Format(const engine::MailMessage& message, const std::string& date) {
  std::string out;
  out += "Date: " + date + "\r\n";
  out += "From: <" + message.from + ">\r\n";
  out += "To: <" + message.to + ">\r\n";
  out += "Subject: " + message.subject + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: 8bit\r\n";
  out += "\r\n";
  // Every line ends in CRLF on the wire; lone carriage returns are dropped. Lines starting
  // with a dot are escaped by libcurl.
  for (char c : message.body) {
    if (c == '\r') continue;
    if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  // An empty body adds nothing here, since the text already ends with the blank line after the
  // headers; "a" becomes "a\r\n".
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

// Nothing is checked or reported here: bad settings reach done from the next Poll. Both arguments
// are copied because the transfer starts after this call returns.
void CurlMailSender::Send(const engine::MailServer& server, const engine::MailMessage& message, Done done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->server = server;
  transfer->message = message;
  transfer->done = std::move(done);
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(transfer));
}

void CurlMailSender::InstallPump(engine::Engine& engine) {
  // The earlier hook is kept and runs first. The new one holds this, so the sender must outlive
  // the hook's use.
  auto previous = std::move(engine.hooks().hostEvents);
  engine.hooks().hostEvents = [this, previous = std::move(previous)] {
    if (previous) previous();
    Poll();
  };
}

std::size_t CurlMailSender::pending() const {
  std::lock_guard lock(mutex_);
  return queued_.size() + running_.size();
}

// Each early return reports through done and then frees the transfer; only one that the multi
// handle accepted enters running_.
void CurlMailSender::Start(std::unique_ptr<Transfer> t) {
  const auto& s = t->server;
  const auto& m = t->message;
  if (!multi_ || s.host.empty() || !SafeHeader(s.host) || s.port <= 0 || s.port > 65535 || !SafeAddress(m.from) ||
      !SafeAddress(m.to) || !SafeHeader(m.subject)) {
    if (t->done) t->done(engine::MailResult::Refused, "bad mail settings (host, port or addresses)");
    return;
  }
  t->payload = Format(m, RfcDate());
  t->easy = curl_easy_init();
  if (!t->easy) {
    if (t->done) t->done(engine::MailResult::Failed, "curl_easy_init failed");
    return;
  }
  CURL* e = t->easy;
  // smtp:// and a required upgrade: STARTTLS before anything else is said.
  std::string url = fmt::format("smtp://{}:{}", s.host, s.port);
  // libcurl copies string options, so url and from may be locals. The recipients list, read data
  // and error buffer are not copied and therefore live in the Transfer.
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!s.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, s.caFile.c_str());
  // Without a password no login is attempted, even when a user is set.
  if (!s.password.empty()) {
    curl_easy_setopt(e, CURLOPT_USERNAME, s.user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, s.password.c_str());
  }
  std::string from = "<" + m.from + ">";
  curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.c_str());
  t->recipients = curl_slist_append(nullptr, ("<" + m.to + ">").c_str());
  curl_easy_setopt(e, CURLOPT_MAIL_RCPT, t->recipients);
  // Without the upload flag libcurl would not send a message to the recipients at all.
  curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(e, CURLOPT_READFUNCTION, &Transfer::Read);
  curl_easy_setopt(e, CURLOPT_READDATA, t.get());
  curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(t->payload.size()));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, 120L);
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    if (t->done) t->done(engine::MailResult::Failed, "curl_multi_add_handle failed");
    return;
  }
  running_.push_back(std::move(t));
}

void CurlMailSender::Poll() {
  std::vector<std::unique_ptr<Transfer>> queued;
  {
    std::lock_guard lock(mutex_);
    // The queue is taken in one swap and started after unlocking: a completion called by Start may
    // call Send, which locks the same mutex. What it queues waits for the next Poll.
    queued.swap(queued_);
  }
  for (auto& t : queued) Start(std::move(t));
  if (running_.empty()) return;

  auto* multi = static_cast<CURLM*>(multi_);
  int still = 0;
  curl_multi_perform(multi, &still);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Both values are read before the removal, which invalidates msg.
    CURL* easy = msg->easy_handle;
    CURLcode code = msg->data.result;
    curl_multi_remove_handle(multi, easy);
    auto it = std::find_if(running_.begin(), running_.end(), [easy](const auto& t) { return t->easy == easy; });
    if (it == running_.end()) continue;
    // Taken out of the list before done runs, so pending() no longer counts it there.
    std::unique_ptr<Transfer> t = std::move(*it);
    running_.erase(it);
    std::string detail;
    if (code != CURLE_OK) {
      // The buffer stays empty when libcurl has no details; the general text for the code then
      // serves.
      detail = t->error[0] ? t->error : curl_easy_strerror(code);
      if (const char* hint = FailureHint(code)) detail = std::string(hint) + " (" + detail + ")";
    }
    if (t->done) t->done(code == CURLE_OK ? engine::MailResult::Delivered : engine::MailResult::Failed, detail);
  }
}

const char* CurlMailSender::FailureHint(int code) {
  switch (static_cast<CURLcode>(code)) {
    case CURLE_LOGIN_DENIED: return "the server refused the login: check the sender and the password";
    case CURLE_USE_SSL_FAILED: return "the server offers no STARTTLS: nothing is sent over a plain connection";
    case CURLE_PEER_FAILED_VERIFICATION:
#if LIBCURL_VERSION_NUM < 0x073e00
    // In later libcurl this is another name for the case above, and a duplicate case would not
    // compile.
    case CURLE_SSL_CACERT:
#endif
    case CURLE_SSL_CACERT_BADFILE:
      return "the server's certificate is not trusted or names another host: check the host and caFile";
    case CURLE_COULDNT_RESOLVE_HOST: return "the mail host's name is not known: check the host";
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT: return "the mail host cannot be reached: check the host and the port";
    default: return nullptr;
  }
}

}  // namespace devices
