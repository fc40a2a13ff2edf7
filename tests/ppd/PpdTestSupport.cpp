/*
 * Builds the inputs of the PPD tests in memory: compressed and encoded bytes and a small PPD text
 * that a caller can extend, besides fixture paths and a shell-free program run. The encoders share
 * one pattern: allocate for the worst case, encode, then shrink to the length really used.
 */
#include "PpdTestSupport.h"

#include <cups/cups.h>
#include <zlib.h>

#include <cstring>

namespace vorn::test {

std::filesystem::path fixture(std::string_view name)
{
    return std::filesystem::path(VORN_TEST_DATA_DIR) / "ppd" / name;
}

std::string gzipped(std::string_view bytes)
{
    // Window bits 15 + 16 ask zlib for a gzip wrapper in place of its own.
    z_stream zs {};
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the whole result, so a single deflate call with Z_FINISH completes the stream.
    std::string out(deflateBound(&zs, bytes.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string zlibCompressed(std::string_view bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
        static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

std::string base64(std::string_view bytes)
{
    // For 10 bytes this gives 13 + 8 = 21, enough for 16 characters and the terminating zero that
    // strlen needs below.
    std::string out(bytes.size() * 4 / 3 + 8, '\0');
    httpEncode64_2(out.data(), static_cast<int>(out.size()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string minimalPpd(std::string_view extraLines)
{
    std::string text = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageEncoding: UTF-8\n"
                       "*LanguageVersion: English\n*ModelName: \"Minimal\"\n*NickName: \"Minimal\"\n"
                       "*OpenUI *PageSize/Paper Size: PickOne\n*DefaultPageSize: A4\n"
                       "*PageSize A4/A4: \"\"\n*CloseUI: *PageSize\n";
    // Appended after CloseUI, so the extra lines can open options of their own.
    text += extraLines;
    return text;
}

ProcessResult run(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv { program.string() };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProcess(argv);
}

} // namespace vorn::test
