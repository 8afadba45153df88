/*
 * Checks the NRBF writer byte by byte: each test drives a fresh writer through a few record calls
 * and compares its buffer with bytes laid out by hand or built with the Bytes helper. NextId and
 * WriteString draw from one id counter, so the order of calls decides the ids in the expected
 * bytes. Apart from the first test, records are written without a header or message end, so the
 * output is a fragment and not a whole stream.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/nrbf/NrbfWriter.h"
#include "tests/engine/nrbf/NrbfTestBytes.h"

namespace {

using namespace engine::nrbf;
using nrbf_test::Bytes;

TEST(NrbfWriter, WritesHeaderLibraryAndMessageEndAsLaidOut) {
    NrbfWriter w;
    w.WriteHeader(w.NextId());
    w.WriteLibrary(w.NextId(), "Lib");
    w.WriteMessageEnd();
    const std::vector<uint8_t> expected = {
        0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0,  // root 1, header -1, 1.0
        0x0C, 2, 0, 0, 0, 3, 'L', 'i', 'b',                               // library 2
        0x0B,
    };
    EXPECT_EQ(w.Bytes(), expected);
}

TEST(NrbfWriter, ClassRecordsCarryMemberNamesTypesAndTheirExtraInfo) {
    const std::vector<MemberDecl> members = {
        MemberDecl::Primitive("b", PrimitiveType::Boolean),
        MemberDecl::String("s"),
        MemberDecl::SystemClass("sc", "Sys.T"),
        MemberDecl::Class("c", "My.T", 3),
        MemberDecl::StringArray("arr"),
    };
    NrbfWriter w;
    w.WriteClassWithMembersAndTypes(5, "N.C", members, 2);
    w.WriteSystemClassWithMembersAndTypes(6, "Sys.Empty", {});
    Bytes expected;
    // The first 5 is the record type, the second the object id and the third the member count.
    expected.U8(5).I32(5).Str("N.C").I32(5).Str("b").Str("s").Str("sc").Str("c").Str("arr");
    // All the type bytes come first, then the extra info in the same member order. String and
    // StringArray have no extra info, so they leave no gap there.
    expected.U8(0).U8(1).U8(3).U8(4).U8(6);              // Primitive, String, SystemClass, Class, StringArray
    expected.U8(1).Str("Sys.T").Str("My.T").I32(3);      // Boolean; class names; the class's library
    expected.I32(2);                                     // the record's own library
    expected.U8(4).I32(6).Str("Sys.Empty").I32(0);       // no members, nothing after the count
    EXPECT_EQ(w.Bytes(), expected.Vec());
}

TEST(NrbfWriter, WritesEachStringOnceAndReferencesItAfterwards) {
    NrbfWriter w;
    EXPECT_EQ(w.NextId(), 1);
    w.WriteString("a");
    w.WriteString("b");
    w.WriteString("a");
    EXPECT_EQ(w.NextId(), 4);  // strings drew ids 2 and 3 from the shared counter
    EXPECT_EQ(w.Bytes(), Bytes().String(2, "a").String(3, "b").Ref(2).Vec());
}

TEST(NrbfWriter, LengthPrefixesUseSevenBitsPerByte) {
    // The cases sit on the edges: 127 is the last length to fit one byte, 128 the first to need
    // two, 16384 the first to need three. For 300 the low seven bits are 0x2C, written as 0xAC
    // with the continuation bit, and 300 >> 7 leaves 2.
    const std::vector<std::pair<size_t, std::vector<uint8_t>>> cases = {
        {0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {16384, {0x80, 0x80, 0x01}},
    };
    for (const auto& [length, prefix] : cases) {
        NrbfWriter w;
        w.WriteLibrary(1, std::string(length, 'x'));
        const std::vector<uint8_t>& out = w.Bytes();
        // The 5 is the record type byte plus the four-byte id in front of the prefix.
        ASSERT_EQ(out.size(), 5 + prefix.size() + length) << length;
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 5, out.begin() + 5 + static_cast<long>(prefix.size())), prefix)
            << length;
    }
}

TEST(NrbfWriter, NullRunsUseTheShortestRecord) {
    // A single null has a one-byte record, 2 to 255 use a one-byte count, and 256 is the first run
    // that needs the 32-bit count.
    const std::vector<std::pair<int32_t, Bytes>> cases = {
        {1, Bytes{0x0A}},
        {2, Bytes{0x0D, 2}},
        {255, Bytes{0x0D, 255}},
        {256, Bytes().U8(0x0E).I32(256)},
        {70000, Bytes().U8(0x0E).I32(70000)},
    };
    for (const auto& [count, expected] : cases) {
        NrbfWriter w;
        w.WriteNullRun(count);
        EXPECT_EQ(w.Bytes(), expected.Vec()) << count;
    }
}

TEST(NrbfWriter, StringArraysCompressEachRunOfNulls) {
    std::vector<std::optional<std::string>> items = {std::nullopt, "x", std::nullopt, std::nullopt, "x"};
    // The new slots are empty optionals, so the array ends in a run of 300 nulls and has 305
    // elements.
    items.resize(items.size() + 300);
    NrbfWriter w;
    // Takes id 1 for the array, so the string "x" gets id 2.
    w.NextId();
    w.WriteArraySingleString(1, items);
    const Bytes expected =
        Bytes().U8(17).I32(1).I32(305).Null().String(2, "x").U8(13).U8(2).Ref(2).U8(14).I32(300);
    EXPECT_EQ(w.Bytes(), expected.Vec());
}

}  // namespace
