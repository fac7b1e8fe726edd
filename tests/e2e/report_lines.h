// Reading a child's report: the line that begins with a given head.
#pragma once

#include <string>

namespace e2e {

// The first line of the report that holds head, from head to the end of that line; "" when no
// line holds it.
inline std::string ReportLine(const std::string& report, const std::string& head) {
  size_t at = report.find(head);
  if (at == std::string::npos) return "";
  return report.substr(at, report.find('\n', at) - at);
}

}  // namespace e2e
