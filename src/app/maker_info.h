#pragma once
// The maker's support address and the product name shown on the About page (the web
// address is the build's maker site, app/update/maker_site.h).
namespace quavrel {

inline constexpr const char* SupportEmail = "support@tarnwick.example";
inline constexpr const char* ProductName = "Quavrel";

}  // namespace quavrel
