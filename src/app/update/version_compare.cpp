// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/update/version_compare.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace quavrel {

namespace {

constexpr int MaxParts = 4;
using Version = std::array<std::int64_t, MaxParts>;

std::optional<std::int64_t> ParsePart(const QString& part) {
    if (part.isEmpty()) return std::nullopt;
    std::int64_t value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9') return std::nullopt;  // no signs, blanks or other scripts' digits
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    return value;
}

std::optional<Version> ParseVersion(const QString& text) {
    if (!text.contains(u'.')) return std::nullopt;
    const QStringList parts = text.split(u'.');
    if (parts.size() > MaxParts) return std::nullopt;
    Version version{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto value = ParsePart(parts[i]);
        if (!value) return std::nullopt;
        version[static_cast<std::size_t>(i)] = *value;
    }
    return version;
}

}  // namespace

bool IsVersionText(const QString& text) { return ParseVersion(text).has_value(); }

bool IsNewerVersion(const QString& remote, const QString& local) {
    const auto r = ParseVersion(remote);
    if (!r) return false;
    const auto l = ParseVersion(local);
    if (!l) return false;
    return *l < *r;
}

}  // namespace quavrel
