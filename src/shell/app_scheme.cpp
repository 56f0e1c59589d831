/*
 * Answers the page's requests under the program's own scheme from the embedded files.
 * register_app_scheme ties serve to a web context together with a copy of the file table. For each
 * request serve checks the origin, finds the file and decompresses it, and each of its outcomes,
 * error or not, ends in one call to finish.
 */
#include "shell/app_scheme.h"

#include <libsoup/soup.h>

#include <cstdio>
#include <string>

#include "shell/assets.h"
#include "platform/glib_handles.h"
#include "shell/navigation.h"

namespace shell {

using namespace glib;
namespace {

void finish(WebKitURISchemeRequest* request, guint status, std::string body, std::string_view type) {
  // The body moves to the heap because the stream may be read after this function returns. The
  // bytes object takes it over and deletes it when the last reference goes.
  auto* text = new std::string(std::move(body));
  auto bytes = GBytesPtr(g_bytes_new_with_free_func(text->data(), text->size(),
                                                    [](gpointer p) { delete static_cast<std::string*>(p); }, text));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  // A string_view need not end in a zero byte, which the C calls below rely on.
  std::string content_type(type);
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const EmbeddedTable*>(data);
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  std::string path = webkit_uri_scheme_request_get_path(request);
  // The path leaves out the host, so the origin is checked first; otherwise an address under
  // another origin would get the same files.
  if (origin_of(uri) != kAppOrigin) {
    finish(request, 404, "not found", "text/plain");
    return;
  }
  // Replaced before the lookup, so the content type below also comes from the ".html" name.
  if (path.empty() || path == "/") path = "/index.html";
  const EmbeddedFile* file = find_embedded(*assets, path);
  if (!file) {
    finish(request, 404, "not found", "text/plain");
    return;
  }
  auto plain = decompress(*file);
  if (!plain) {
    std::fprintf(stderr, "tesselon: %s\n", plain.error().c_str());
    finish(request, 500, plain.error(), "text/plain");
    return;
  }
  finish(request, 200, std::move(*plain), content_type_for(path));
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, EmbeddedTable assets) {
  // Requests arrive long after this function has returned, so the handler gets a heap copy, which
  // the callback below deletes once WebKit drops the handler.
  auto* table = new EmbeddedTable(assets);
  webkit_web_context_register_uri_scheme(context, std::string(kAppScheme).c_str(), serve, table,
                                         [](gpointer p) { delete static_cast<EmbeddedTable*>(p); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAppScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(kAppScheme).c_str());
}

}  // namespace shell
