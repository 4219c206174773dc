/*
 * Checks base64, URL encoding and multipart form bodies. The first two are compared as plain input
 * and output. The multipart tests mostly post a form through http::request and compare the parts
 * the ServiceDouble parsed, so the form is judged as a receiver sees it. A form's headers() and
 * body() belong together, since the header names the boundary that splits the body.
 */
#include "platform/net/Encoding.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Paths.h"
#include "tests/net/net_fixture.h"

using namespace platform;
using namespace testing_support;
using net_tests::Heard;

namespace {

// Lengths 0 to 6 cover each padding case twice or more: none for 0, 3 and 6, two signs for 1 and
// 4, one for 2 and 5.
TEST(Base64, KnownVectorsBothWays) {
    const std::pair<const char*, const char*> table[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto& [plain, coded] : table) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base64Encode(plain), coded);
        // The result is an optional, so decoding "" must give an empty string and not nullopt.
        EXPECT_EQ(base64Decode(coded), std::optional<std::string>(plain));
    }
}

TEST(Base64, EveryByteRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // 256 bytes are 85 groups of three and one byte over, so this text has 344 characters and ends
    // in "==".
    std::string coded = base64Encode(all);
    EXPECT_EQ(coded.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(base64Decode(coded), std::optional<std::string>(all));
}

TEST(Base64, DecodingSkipsLineBreaksAndRefusesOtherText) {
    EXPECT_EQ(base64Decode("Zm9v\r\nYmFy"), std::optional<std::string>("foobar"));
    EXPECT_EQ(base64Decode("Zm9vYg"), std::optional<std::string>("foob"));  // padding left off
    // In turn: a character outside the alphabet, a lone character with only 6 bits, padding in the
    // middle, too much padding, and the URL-safe alphabet.
    for (const char* bad : {"Zm9v!", "Z", "Zm=9v", "Zm9vY===", "-_-_"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(base64Decode(bad), std::nullopt);
    }
}

TEST(UrlEncode, KeepsOnlyUnreservedBytes) {
    // Holds std::string and not const char* because the last row contains a NUL, which needs an
    // explicit length.
    const std::pair<std::string, std::string> table[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b&c=d/e?f#g", "a%2Bb%26c%3Dd%2Fe%3Ff%23g"},
        {"\xC3\xA9", "%C3%A9"},  // UTF-8 e-acute
        {std::string("\0\x7f", 2), "%00%7F"},
    };
    for (auto& [plain, coded] : table) EXPECT_EQ(urlEncode(plain), coded);
}

class MultipartTest : public net_tests::NetTest {};

TEST_F(MultipartTest, ParsesBackOnTheWireInTheOrderGiven) {
    // Line breaks, dashes and a NUL inside the content could upset a boundary search or a C
    // string; the explicit length carries the bytes past the NUL.
    std::string picture("\xFF\xD8\xFF\xE0\r\n--\0JFIF\r\n\r\n", 16);
    for (int i = 0; i < 3000; ++i) picture += static_cast<char>(i * 13);
    std::string path = *pathFor("photo.jpg", Folder::Temporary);
    std::ofstream(path, std::ios::binary) << picture;

    auto form = MultipartFormData::New();
    form.addField("userId", "12345678901234567890");
    form.addField("Answer", "two words\r\nand a line");
    ASSERT_TRUE(form.addFile("myfile", path, "image/jpeg", "photo.jpg"));
    form.addField("CategoryId", "7");
    svc.on("/AddQuestion.ashx", Reply::text(""));
    Heard<HttpEvent> h;
    http::request(svc.base() + "/AddQuestion.ashx", "POST", form.headers(), form.body(),
                  h.callback());
    ASSERT_TRUE(heard(h));
    EXPECT_EQ(h.only().status, 200);

    auto recs = svc.requestsTo("/AddQuestion.ashx");
    ASSERT_EQ(recs.size(), 1u);
    const auto& r = recs[0];
    EXPECT_EQ(r.header("Content-Type"), "multipart/form-data; boundary=" + form.boundary());
    ASSERT_TRUE(r.isMultipart);
    ASSERT_EQ(r.parts.size(), 4u);
    // Plain fields expect an empty file name and type. The file sits between fields, so gathering
    // files at the end would fail.
    const RecordedPart expected[] = {
        {"userId", "", "", "12345678901234567890"},
        {"Answer", "", "", "two words\r\nand a line"},
        {"myfile", "photo.jpg", "image/jpeg", picture},
        {"CategoryId", "", "", "7"},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(r.parts[i].name, expected[i].name);
        EXPECT_EQ(r.parts[i].fileName, expected[i].fileName);
        EXPECT_EQ(r.parts[i].contentType, expected[i].contentType);
        EXPECT_EQ(r.parts[i].content, expected[i].content);
    }
}

TEST_F(MultipartTest, AFileNameCannotAddHeaderLines) {
    std::string path = *pathFor("p.jpg", Folder::Temporary);
    std::ofstream(path) << "jpeg";
    auto form = MultipartFormData::New();
    // Written unescaped, this name would close its quotes, add a second Content-Type and end the
    // part's headers, making "evil" the start of the content.
    ASSERT_TRUE(form.addFile("profileImg", path, "image/jpeg",
                             "x\"\r\nContent-Type: text/html\r\n\r\nevil"));
    svc.on("/Handlers/AddProfileImage.ashx", Reply::text(""));
    Heard<HttpEvent> h;
    http::request(svc.base() + "/Handlers/AddProfileImage.ashx", "POST", form.headers(),
                  form.body(), h.callback());
    ASSERT_TRUE(heard(h));
    auto recs = svc.requestsTo("/Handlers/AddProfileImage.ashx");
    ASSERT_EQ(recs.size(), 1u);
    ASSERT_EQ(recs[0].parts.size(), 1u);
    EXPECT_EQ(recs[0].parts[0].contentType, "image/jpeg");
    EXPECT_EQ(recs[0].parts[0].content, "jpeg");
    // Only the line breaks must be gone; how the quote is written is left open.
    EXPECT_EQ(recs[0].parts[0].fileName.find_first_of("\r\n"), std::string::npos);
}

TEST(Multipart, AnUnreadableFileAddsNoPart) {
    auto form = MultipartFormData::New();
    form.addField("a", "1");
    EXPECT_FALSE(form.addFile("f", "/nonexistent/dir/x.jpg", "image/jpeg", "x.jpg"));
    // A part header written before the failed read would leave the file name in the body.
    EXPECT_EQ(form.body().find("x.jpg"), std::string::npos);
    EXPECT_NE(MultipartFormData::New().boundary(), form.boundary());
}

}  // namespace
