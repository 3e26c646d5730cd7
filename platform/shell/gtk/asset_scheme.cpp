// The shell's own scheme, served from the application's asset table.
#include <webkit2/webkit2.h>

#include "app_core.hpp"

namespace ui_shell::detail {
namespace {

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* core = static_cast<AppCore*>(data);
  (void)core;
  GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found: %s",
                              webkit_uri_scheme_request_get_path(request));
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

void register_asset_scheme(AppCore& core, WebKitWebContext* context) {
  std::string scheme(asset_scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, &core, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace ui_shell::detail
