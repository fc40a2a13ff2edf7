/*
 * Exercises the encryption bridge against a working library, an incomplete one and paths that
 * cannot be loaded. The tests run most bridge calls inside loggedBy, which swaps the log sink and
 * captures standard output, then compare the returned status with the logged lines. Loading has to
 * come before encoding or decoding, and the loaded state outlives a single call, so the fixture
 * unloads the library after each test. Several tests also check that passwords do not turn up in
 * the log.
 */
#include "util/EncryptionBridge.h"

#include "encryption/TestEncryptionKey.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Runs f; answers the lines the bridge gave the log sink, each ending in a
// line feed. Standard output, which a tool's reader parses, stays untouched.
template <class F> std::string loggedBy(F f)
{
    std::string logged;
    // The sink writes to the local string by reference, so the previous sink has to be back before
    // this function returns.
    const auto previous = vorn::Log::setSink([&](std::string_view line) {
        logged += line;
        logged += '\n';
    });
    testing::internal::CaptureStdout();
    f();
    const std::string printed = testing::internal::GetCapturedStdout();
    vorn::Log::setSink(previous);
    EXPECT_EQ(printed, "");
    return logged;
}

class EncryptionBridge : public ::testing::Test {
protected:
    // Without this, a library loaded by one test would still be there for the next, and the checks
    // for an unloaded bridge would depend on test order.
    void TearDown() override { vorn::unloadEncDec(); }
};

} // namespace

TEST_F(EncryptionBridge, EncodesAndDecodesThroughTheLibrary)
{
    vorn::test::TestEncryptionKey key;
    // Starts at a value other than the expected 0, so a result that was not assigned fails the
    // test.
    int first = -9;
    int second = -9;
    const std::string logged = loggedBy([&] {
        first = vorn::loadEncDec(VORN_ENCRYPTION_LIBRARY_DIR);
        // Loading again while the library is loaded must also answer 0 and log nothing.
        second = vorn::loadEncDec(VORN_ENCRYPTION_LIBRARY_DIR);
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(logged, "");

    std::array<char, vorn::kEncDecBufferSize> encoded {};
    std::array<char, vorn::kEncDecBufferSize> decoded {};
    ASSERT_EQ(vorn::encode("hunter2", encoded.data()), 0);
    EXPECT_NE(std::string(encoded.data()), "hunter2");
    ASSERT_EQ(vorn::decode(encoded.data(), decoded.data()), 0);
    EXPECT_STREQ(decoded.data(), "hunter2");
    // Empty text is valid input and must survive the round trip.
    EXPECT_EQ(vorn::encodeText("").status, 0);
    EXPECT_EQ(vorn::decodeText(vorn::encodeText("").text).text, "");
}

TEST_F(EncryptionBridge, RefusesResultsThatDoNotFitTheBuffer)
{
    vorn::test::TestEncryptionKey key;
    ASSERT_EQ(vorn::loadEncDec(VORN_ENCRYPTION_LIBRARY_DIR), 0);
    // The 16 extra bytes are filled with a marker; index kEncDecBufferSize is the first one beyond
    // the size the bridge may use.
    std::array<char, vorn::kEncDecBufferSize + 16> out {};
    out.fill('#');
    // 9 + 1000 = 1009 characters, so the plain text alone would fit in 1024 bytes; the result to
    // be refused is the encoded one. The distinct start makes a leak easy to find in the log.
    const std::string secret = "topsecret" + std::string(1000, 'z');
    int status = 0;
    const std::string logged = loggedBy([&] { status = vorn::encode(secret.c_str(), out.data()); });
    EXPECT_EQ(status, vorn::kEncDecTooLong);
    // Nothing was written, so nothing past the 1024 bytes either.
    EXPECT_EQ(out[vorn::kEncDecBufferSize], '#');
    EXPECT_NE(logged.find("xxx encryption_encode()"), std::string::npos);
    EXPECT_EQ(logged.find("topsecret"), std::string::npos);
}

TEST_F(EncryptionBridge, ReportsLibraryErrorsWithoutValues)
{
    vorn::test::TestEncryptionKey key('1');
    ASSERT_EQ(vorn::loadEncDec(VORN_ENCRYPTION_LIBRARY_DIR), 0);
    const auto sealed = vorn::encodeText("password-one");
    ASSERT_EQ(sealed.status, 0);

    std::string tampered = sealed.text;
    // Changes one character in the middle: A becomes B and anything else becomes A, so the text
    // differs whatever stood there. With 88 characters, index 44 is changed.
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    std::array<char, vorn::kEncDecBufferSize> out {};
    int status = 0;
    std::string logged = loggedBy([&] { status = vorn::decode(tampered.c_str(), out.data()); });
    EXPECT_GT(status, 0);
    EXPECT_STREQ(out.data(), "");
    // The whole line is compared, so the log may hold the function and the error number but
    // neither the input nor the output.
    EXPECT_EQ(logged, "xxx encryption_decode() error=" + std::to_string(status) + "\n");

    // The text was sealed under key '1', so decoding must fail under key '2'. The library is not
    // loaded again in between, so the new key has to take effect without a reload.
    vorn::test::TestEncryptionKey otherKey('2');
    logged = loggedBy([&] { status = vorn::decode(sealed.text.c_str(), out.data()); });
    EXPECT_GT(status, 0);
    EXPECT_EQ(logged.find("password-one"), std::string::npos);
    EXPECT_EQ(logged.find(sealed.text), std::string::npos);
}

TEST_F(EncryptionBridge, AnswersMinusOneForAMissingOrIncompleteLibrary)
{
    int status = 0;
    std::string logged = loggedBy([&] { status = vorn::loadEncDec("/nonexistent/folder"); });
    EXPECT_EQ(status, -1);
    // rfind from position 0 matches only at the start of the log; the remaining text of the dlopen
    // error is left open and printed if the check fails.
    EXPECT_EQ(logged.rfind("xxx dlopen(/nonexistent/folder/libencryption.so) error ", 0), 0u) << logged;
    EXPECT_FALSE(vorn::isEncDecLoaded());
    std::array<char, vorn::kEncDecBufferSize> out {};
    logged = loggedBy([&] { status = vorn::encode("pw", out.data()); });
    EXPECT_EQ(status, vorn::kEncDecNotLoaded);

    // A library without the decode functions: the addresses die with it.
    logged = loggedBy([&] { status = vorn::loadEncDec(VORN_INCOMPLETE_LIBRARY_DIR); });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(logged.rfind("xxx incomplete status ", 0), 0u) << logged;
    EXPECT_FALSE(vorn::isEncDecLoaded());
    // After the failed load, encode must answer with its own status instead of calling into the
    // library.
    loggedBy([&] { status = vorn::encode("pw", out.data()); });
    EXPECT_EQ(status, vorn::kEncDecNotLoaded);

    // A path longer than the bridge forms is refused, not cut.
    const std::string deep(vorn::kEncDecMaxPathLength, 'd');
    loggedBy([&] { status = vorn::loadEncDec(deep.c_str()); });
    EXPECT_EQ(status, -1);
}

TEST_F(EncryptionBridge, ChecksItselfAndUnloadsAfterwards)
{
    vorn::test::TestEncryptionKey key;
    std::array<char, vorn::kEncDecMessageSize> message {};
    int status = 0;
    std::string logged = loggedBy(
        [&] { status = vorn::checkEncDec("sample-pw", VORN_ENCRYPTION_LIBRARY_DIR, message.data()); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(logged, "checkEncDec:OK\n");
    // On success the message buffer receives the full path of the library that was checked.
    EXPECT_EQ(std::string(message.data()), std::string(VORN_ENCRYPTION_LIBRARY_DIR) + "/libencryption.so");
    EXPECT_FALSE(vorn::isEncDecLoaded());

    // Null is accepted for the message buffer. The status tells the failed stage: -1 for loading
    // here, -2 for encoding below.
    logged = loggedBy([&] { status = vorn::checkEncDec("sample-pw", "/nonexistent", nullptr); });
    EXPECT_EQ(status, -1);
    EXPECT_NE(logged.find("checkEncDec:loadEncDec error"), std::string::npos);

    ::setenv("VORN_ENCRYPTION_KEY_FILE", "/nonexistent/encryption.key", 1);
    // The library itself still loads, but the key file named in the environment does not exist, so
    // the check fails at encoding. The complaint naming that file arrives on standard error, which
    // loggedBy does not capture.
    testing::internal::CaptureStderr();
    logged = loggedBy([&] { status = vorn::checkEncDec("sample-pw", VORN_ENCRYPTION_LIBRARY_DIR, nullptr); });
    const std::string complaint = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, -2);
    EXPECT_NE(logged.find("checkEncDec:encode error"), std::string::npos);
    EXPECT_NE(complaint.find("/nonexistent/encryption.key"), std::string::npos);
    EXPECT_EQ(logged.find("sample-pw"), std::string::npos);
}
