#include <algorithm>
#include <cctype>
#include <string>

#include "platform/analytics/HttpTransport.h"

// Which upload addresses the game accepts, the same for the native and the
// browser transports.
namespace wf {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Dotted quad starting with 127. Rejects "127.0.0.1.example.com" and the like.
bool IsLoopbackIpv4(const std::string& host) {
  int parts = 0;
  size_t start = 0;
  while (start <= host.size()) {
    size_t end = host.find('.', start);
    if (end == std::string::npos) end = host.size();
    const std::string part = host.substr(start, end - start);
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
      return false;
    if (std::stoi(part) > 255) return false;
    if (parts == 0 && part != "127") return false;
    ++parts;
    start = end + 1;
    if (end == host.size()) break;
  }
  return parts == 4;
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
  const std::string h = Lower(host);
  return h == "localhost" || h == "[::1]" || h == "::1" || IsLoopbackIpv4(h);
}

// Read without libcurl, so that checking the settings at start loads nothing:
// "scheme://authority" then a path, query or fragment or nothing. Strict where
// it matters: plain http passes only with a loopback host, no user part and a
// numeric port, so there is no second way to read where it goes.
bool IsAllowedUploadUrl(const std::string& url, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  for (const char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c >= 0x7f || c == '\\') return refuse("not a URL");
  }
  const size_t colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return refuse("not a URL");
  const std::string scheme = Lower(url.substr(0, colon));
  if (!std::all_of(scheme.begin(), scheme.end(),
                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
    return refuse("not a URL");
  const size_t hostStart = colon + 3;
  const size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
  const std::string authority = url.substr(hostStart, hostEnd - hostStart);
  if (scheme != "https" && scheme != "http") return refuse("only https URLs are allowed");
  if (authority.empty() || authority.find('@') != std::string::npos) return refuse("not a URL");
  if (scheme == "https") return true;
  // Host, then an optional ":port" of digits; an IPv6 host is bracketed.
  std::string host = authority, port;
  const size_t portColon = authority.rfind(':');
  if (portColon != std::string::npos && authority.find(']', portColon) == std::string::npos) {
    host = authority.substr(0, portColon);
    port = authority.substr(portColon + 1);
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) ||
        std::stoi(port) > 65535)
      return refuse("not a URL");
  }
  if (!IsLoopbackHost(host)) return refuse("plain http is allowed only to loopback hosts");
  return true;
}

}  // namespace wf
