// Building the rename plan and its preview lines.
#include "core/RenamePlan.h"

#include <algorithm>

#include "platform/Text.h"

namespace tlm {

std::vector<std::string> SplitTitleLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
  }
  return lines;
}

std::string TrimTitle(std::string_view text, std::int32_t left, std::int32_t right) {
  const auto length = static_cast<std::int64_t>(CharCount(text));
  if (length == 0) return {};
  const std::int64_t start = std::max<std::int64_t>(left, 0);
  if (start >= length) return {};
  std::int64_t keep = length - std::int64_t{left} - std::int64_t{right};
  if (keep <= 0) return {};
  keep = std::min(keep, length - start);
  const std::size_t from = ByteOffsetOfChar(text, static_cast<std::size_t>(start));
  const std::string_view rest = text.substr(from);
  return std::string(rest.substr(0, ByteOffsetOfChar(rest, static_cast<std::size_t>(keep))));
}

namespace {

std::string_view ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  if (name.find('/', dot) != std::string_view::npos) return {};
  return name.substr(dot);
}

}  // namespace

std::string NameExtension(std::string_view name) { return std::string(ExtensionOf(name)); }

RenamePlan BuildRenamePlan(const std::vector<std::string>& listing,
                           const std::vector<std::string>& titleLines, std::int32_t trimLeft,
                           std::int32_t trimRight, bool numbering) {
  RenamePlan plan;
  const std::size_t count = std::min(listing.size(), titleLines.size());
  plan.Entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    PlannedRename entry;
    entry.Index = static_cast<std::int32_t>(i);
    entry.OldName = listing[i];
    entry.NewBase = TrimTitle(TrimBlanks(titleLines[i]), trimLeft, trimRight);
    const std::string_view extension = ExtensionOf(entry.OldName);
    std::string name;
    name.reserve(entry.NewBase.size() + extension.size() + (numbering ? 16 : 0));
    if (numbering) {
      if (i < 9) name += '0';
      name += std::to_string(i + 1);
      name += " - ";
    }
    name += entry.NewBase;
    name += extension;
    entry.NewName = std::move(name);
    plan.Entries.push_back(std::move(entry));
  }
  plan.UnpairedNames.assign(listing.begin() + static_cast<std::ptrdiff_t>(count), listing.end());
  return plan;
}

std::vector<std::string> PreviewLines(const RenamePlan& plan) {
  std::vector<std::string> lines;
  lines.reserve(plan.Entries.size() + plan.UnpairedNames.size());
  for (const auto& entry : plan.Entries) lines.push_back(entry.NewName);
  lines.insert(lines.end(), plan.UnpairedNames.begin(), plan.UnpairedNames.end());
  return lines;
}

std::vector<std::string> PreviewLines(RenamePlan&& plan) {
  std::vector<std::string> lines;
  lines.reserve(plan.Entries.size() + plan.UnpairedNames.size());
  for (auto& entry : plan.Entries) lines.push_back(std::move(entry.NewName));
  for (auto& name : plan.UnpairedNames) lines.push_back(std::move(name));
  return lines;
}

}  // namespace tlm
