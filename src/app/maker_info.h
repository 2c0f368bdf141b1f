#pragma once
// The maker's addresses shown on the About page.
namespace quavrel {

inline constexpr const char* MakerWebSite = "https://www.tarnwick.example/quavrel/";
inline constexpr const char* SupportEmail = "support@tarnwick.example";
inline constexpr const char* ProductName = "Quavrel";

}  // namespace quavrel
