// vorn-favorite: reads, exports, creates and lists favourite files.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vorn {

// Runs one command on two streams it only refers to, so both must outlive the object.
class FavoriteTool {
public:
    // main returns these values unchanged as the exit status, so they must match the numbers in
    // the usage text.
    enum Status { Ok = 0, Usage = 1, Failure = 2 };

    FavoriteTool(std::ostream& out, std::ostream& err)
        : m_out(out)
        , m_err(err)
    {
    }
    int run(const std::vector<std::string>& arguments);

private:
    int show(const std::string& path);
    int exportSettings(const std::string& path);
    int create(const std::vector<std::string>& arguments);
    int list(const std::vector<std::string>& arguments);
    void usage(std::ostream& stream) const;

    std::ostream& m_out;
    std::ostream& m_err;
};

} // namespace vorn
