#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owl/OwlMain.h"

namespace {

TEST(CommandLine, SplitsLikeTheRuntime) {
    using Args = std::vector<std::string>;
    static const struct {
        const char* line;
        Args expected;
    } cases[] = {
        {"prog.exe", {"prog.exe"}},
        {"\"C:\\Program Files\\T\\Tolvane.exe\" /m  file.txt", {"C:\\Program Files\\T\\Tolvane.exe", "/m", "file.txt"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p a\\\"b", {"p", "a\"b"}},
        {"p C:\\dir\\ x", {"p", "C:\\dir\\", "x"}},
        {"p \"\"", {"p", ""}},
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
        {"p\t a\t", {"p", "a"}},
        // A double-byte character whose trail byte is a backslash, before a quote.
        {"p \"C:\\\x95\\\" x", {"p", "C:\\\x95\\", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(OWL::SplitCommandLine(c.line), c.expected);
    }
}

}  // namespace
