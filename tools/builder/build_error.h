#pragma once
// The one error type of the authoring tools. Its text already names the file and, where
// there is one, the line: "demo/maps/town.txt:12: unknown tile 'Q'".

#include <stdexcept>
#include <string>

namespace vellum::builder {

class BuildError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "FILE:LINE: MESSAGE", or "FILE: MESSAGE" when line is 0.
inline BuildError error_at(const std::string& file, int line, const std::string& message) {
    if (line > 0) return BuildError(file + ":" + std::to_string(line) + ": " + message);
    return BuildError(file + ": " + message);
}

}  // namespace vellum::builder
