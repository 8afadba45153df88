/*
 * Feeds hand-built byte streams to the NRBF reader and checks the object graph it returns or the
 * error it throws. Bytes appends records one after another, Read turns them into a Graph, and the
 * helpers follow a value through the graph to the class, array or string behind it. The first
 * tests cover valid streams: references, null runs, shared class metadata, libraries and primitive
 * types. The later ones cover malformed and oversized streams, where both the message and the byte
 * offset must match, so any change to a stream's layout also shifts the expected offsets.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/nrbf/NrbfReader.h"
#include "tests/engine/nrbf/NrbfTestBytes.h"

namespace {

using namespace engine::nrbf;
using nrbf_test::Bytes;

Graph Read(const Bytes& b, const ReaderLimits& limits = {}) { return NrbfReader::Read(b.Span(), limits); }

// Follows a value to its object, whether written in place or referred to by id. It throws on a
// mismatch because it has to return a reference; the test framework then reports the exception as
// a failure. The reference points into the graph, so the graph must outlive it.
const ClassObject& ClassAt(const Graph& g, const Value& v) {
    const Object* o = g.Resolve(v);
    if (!o || !o->AsClass()) throw std::runtime_error("value is not a class object");
    return *o->AsClass();
}

const ArrayObject& ArrayAt(const Graph& g, const Value& v) {
    const Object* o = g.Resolve(v);
    if (!o || !o->AsArray()) throw std::runtime_error("value is not an array");
    return *o->AsArray();
}

std::optional<std::string> StringAt(const Graph& g, const Value& v) {
    // Null becomes an empty optional, which keeps it apart from an empty string in the
    // comparisons.
    if (IsNull(v)) return std::nullopt;
    const Object* o = g.Resolve(v);
    if (!o || !o->AsString()) throw std::runtime_error("value is neither null nor a string");
    return o->AsString()->value;
}

std::vector<std::optional<std::string>> Strings(const Graph& g, const ArrayObject& a) {
    std::vector<std::optional<std::string>> out;
    for (const Value& v : a.elements) out.push_back(StringAt(g, v));
    return out;
}

TEST(NrbfReader, ResolvesReferencesToObjectsWrittenBeforeAndAfterTheirUse) {
    Bytes b;
    // The header names object 1 as the root, so the root need not be the first object in the
    // stream.
    b.Header(1).Library(2, "Lib");
    b.String(7, "early");  // before the root that uses it
    b.U8(5).ClassInfo(1, "Root", {"back", "forward", "inline", "number"});
    b.U8(1).U8(2).U8(1).U8(0).U8(8).I32(2);  // String, Object, String, Primitive Int32; library 2
    // One value for each member, in order: a reference back to 7, a reference to 5 that is not
    // defined yet, a string written in place, and a bare integer with no record byte.
    b.Ref(7).Ref(5).String(3, "inline").I32(-42);
    b.U8(17).I32(5).I32(2).Ref(7).Ref(3);  // after its user; repeated strings as references
    b.End();

    const Graph g = Read(b);
    const ClassObject& root = *g.Root().AsClass();
    EXPECT_EQ(root.Name(), "Root");
    EXPECT_EQ(StringAt(g, *root.Member("back")), "early");
    EXPECT_EQ(StringAt(g, *root.Member("inline")), "inline");
    EXPECT_EQ(*PrimitiveAs<int32_t>(*root.Member("number")), -42);
    const ArrayObject& forward = ArrayAt(g, *root.Member("forward"));
    EXPECT_EQ(Strings(g, forward), (std::vector<std::optional<std::string>>{"early", "inline"}));
    // The array's elements are the very objects the root refers to, not copies.
    EXPECT_EQ(g.Resolve(forward.elements[0]), g.Resolve(*root.Member("back")));
    EXPECT_EQ(g.Resolve(forward.elements[1]), g.Resolve(*root.Member("inline")));
    // The objects are 7, 1, 3 and 5. The library and the references add nothing to the count.
    EXPECT_EQ(g.Objects().size(), 4u);
}

TEST(NrbfReader, ExpandsEveryNullFormInArraysAndClasses) {
    struct Case {
        const char* name;
        Bytes elements;
        int32_t length;
        std::vector<std::optional<std::string>> expected;
    };
    // Empty, so it stands for a null in the expected lists.
    const std::optional<std::string> n;
    std::vector<Case> cases;
    cases.push_back({"two ObjectNull", Bytes().Null().Null(), 2, {n, n}});
    cases.push_back({"ObjectNullMultiple256", Bytes().U8(13).U8(3), 3, {n, n, n}});
    // The run of 300 does not fit the one-byte count of ObjectNullMultiple256, so it takes the
    // form with a four-byte count.
    cases.push_back({"ObjectNullMultiple", Bytes().U8(14).I32(300), 300,
                     std::vector<std::optional<std::string>>(300)});
    // Five elements from four records: the string, a run of two nulls, a reference back to the
    // string and a single null.
    cases.push_back({"mixed with strings", Bytes().String(20, "a").U8(13).U8(2).Ref(20).Null(), 5,
                     {"a", n, n, "a", n}});

    for (const Case& c : cases) {
        // ArraySingleString, ArraySingleObject and a single-dimension BinaryArray of strings.
        const Bytes heads[] = {
            Bytes().U8(17).I32(1).I32(c.length),
            Bytes().U8(16).I32(1).I32(c.length),
            Bytes().U8(7).I32(1).U8(0).I32(1).I32(c.length).U8(1),
        };
        // Each list of elements is tried behind all three array heads, as the null forms must
        // expand alike in each of them.
        for (const Bytes& head : heads) {
            Bytes b;
            b.Header(1).Raw(head).Raw(c.elements).End();
            const Graph g = Read(b);
            EXPECT_EQ(Strings(g, *g.Root().AsArray()), c.expected) << c.name << ", record " << int(head.Vec()[0]);
        }
    }

    // In a class a run stands for consecutive members written as records.
    Bytes b;
    b.Header(1).U8(4).ClassInfo(1, "C", {"a", "b", "c", "d"}).U8(1).U8(2).U8(0).U8(1).U8(8);
    // The run of two covers a and b. Member c is a typed primitive and is written as a bare
    // integer, and d takes a null record of its own.
    b.U8(13).U8(2).I32(5).Null().End();
    const Graph g = Read(b);
    const ClassObject& c = *g.Root().AsClass();
    EXPECT_TRUE(IsNull(*c.Member("a")));
    EXPECT_TRUE(IsNull(*c.Member("b")));
    EXPECT_EQ(*PrimitiveAs<int32_t>(*c.Member("c")), 5);
    EXPECT_TRUE(IsNull(*c.Member("d")));
}

TEST(NrbfReader, ClassWithIdReusesTheMetadataOfAnEarlierClass) {
    Bytes b;
    // The root is an array of three elements, and the three points that follow are written in
    // place as those elements.
    b.Header(1).U8(16).I32(1).I32(3);
    b.Library(3, "Geometry");  // inside the array, just before its first use
    b.U8(5).ClassInfo(2, "Point", {"x", "y"}).U8(0).U8(0).U8(8).U8(8).I32(3).I32(1).I32(2);
    // A record of type 1 gives its own id, then the id of the object whose metadata it reuses,
    // then just the values: object 4 is laid out like object 2 and holds 3 and 4.
    b.U8(1).I32(4).I32(2).I32(3).I32(4);
    b.U8(1).I32(-5).I32(2).I32(5).I32(6);  // value types carry negative ids
    b.End();

    const Graph g = Read(b);
    const ArrayObject& points = *g.Root().AsArray();
    ASSERT_EQ(points.elements.size(), 3u);
    const ClassObject& first = ClassAt(g, points.elements[0]);
    for (int i = 0; i < 3; ++i) {
        const ClassObject& p = ClassAt(g, points.elements[static_cast<size_t>(i)]);
        // Compares the metadata handles themselves, so the three points must share one description
        // and not merely have equal ones.
        EXPECT_EQ(p.metadata, first.metadata);
        // The stream holds 1 to 6 in order, so point i has x = 2i + 1 and y = 2i + 2; the last
        // one, with i = 2, has 5 and 6.
        EXPECT_EQ(*PrimitiveAs<int32_t>(*p.Member("x")), 2 * i + 1);
        EXPECT_EQ(*PrimitiveAs<int32_t>(*p.Member("y")), 2 * i + 2);
    }
    EXPECT_EQ(g.Find(4)->record, RecordType::ClassWithId);
    EXPECT_EQ(*g.LibraryOf(*first.metadata), "Geometry");
}

TEST(NrbfReader, AcceptsLibrariesAnywhereBeforeTheirUse) {
    Bytes b;
    b.Header(1).String(9, "unrelated").Library(2, "Outer lib");  // between top-level objects
    b.U8(5).ClassInfo(1, "Outer", {"inner"}).U8(2).I32(2);
    b.Library(3, "Inner lib");  // in the member's place, right before the record that needs it
    b.U8(5).ClassInfo(4, "Inner", {"v"}).U8(0).U8(8).I32(3).I32(9);
    // Nothing refers to this library, but it is still accepted and counted, which makes three in
    // all.
    b.Library(5, "Never used").End();

    const Graph g = Read(b);
    const ClassObject& inner = ClassAt(g, *g.Root().AsClass()->Member("inner"));
    EXPECT_EQ(*g.LibraryOf(*inner.metadata), "Inner lib");
    EXPECT_EQ(*g.LibraryOf(*g.Root().AsClass()->metadata), "Outer lib");
    EXPECT_EQ(g.Libraries().size(), 3u);
}

TEST(NrbfReader, ReadsSystemClassesAndClassesWithoutMemberTypes) {
    Bytes b;
    b.Header(1).Library(4, "Lib");
    // A system class carries no library id, so its values follow the member types directly.
    b.U8(4).ClassInfo(1, "System.Pair", {"a", "b", "c"}).U8(0).U8(1).U8(2).U8(8);
    b.I32(7).String(2, "x");
    // Untyped members: every value is a record, primitives come boxed.
    b.U8(3).ClassInfo(3, "Untyped", {"p", "q", "r"}).I32(4);
    // A boxed primitive is a record byte, then the primitive type, then the value: here 8, Int32
    // as 8, and 5.
    b.U8(8).U8(8).I32(5);
    b.Ref(2);
    b.U8(2).ClassInfo(6, "System.Flag", {"on"}).U8(8).U8(1).U8(1);
    b.End();

    const Graph g = Read(b);
    const ClassObject& pair = *g.Root().AsClass();
    EXPECT_FALSE(pair.metadata->libraryId.has_value());
    // Tells a class that listed its member types from one, like Untyped below, whose values
    // describe themselves.
    EXPECT_TRUE(pair.metadata->hasMemberTypes);
    EXPECT_EQ(*PrimitiveAs<int32_t>(*pair.Member("a")), 7);
    EXPECT_EQ(StringAt(g, *pair.Member("b")), "x");
    const ClassObject& untyped = ClassAt(g, *pair.Member("c"));
    EXPECT_FALSE(untyped.metadata->hasMemberTypes);
    EXPECT_EQ(untyped.metadata->libraryId, 4);
    EXPECT_EQ(*PrimitiveAs<int32_t>(*untyped.Member("p")), 5);
    EXPECT_EQ(StringAt(g, *untyped.Member("q")), "x");
    const ClassObject& flag = ClassAt(g, *untyped.Member("r"));
    EXPECT_EQ(flag.Name(), "System.Flag");
    EXPECT_EQ(*PrimitiveAs<bool>(*flag.Member("on")), true);
}

TEST(NrbfReader, StopsAtMessageEndAndIgnoresWhatFollows) {
    Bytes b;
    b.Header(1).String(1, "kept").End();
    // Taken right after MessageEnd, so it is the offset at which the reader has to stop.
    const size_t end = b.Size();
    // Read as records, these bytes would fail, since they hold an unknown type and a second object
    // with id 1. Reading on past the end would therefore throw.
    b.U8(0xFF).U8(0x00).U8(0x63).String(1, "stale").U8(0x07);
    const Graph g = Read(b);
    EXPECT_EQ(g.EndOffset(), end);
    EXPECT_EQ(g.Root().AsString()->value, "kept");
}

TEST(NrbfReader, ReadsEveryPrimitiveTypeAndMultiDimensionalArrays) {
    Bytes b;
    b.Header(1);
    b.U8(4).ClassInfo(1, "System.All", {"bo", "by", "ch", "de", "do", "i16", "i32", "i64", "sb", "si", "ts", "dt",
                                        "u16", "u32", "u64", "grid", "shorts"});
    for (int i = 0; i < 15; ++i) b.U8(0);
    b.U8(7).U8(7);  // PrimitiveArray, PrimitiveArray
    // Fifteen types for the fifteen primitive members, in the same order. Number 4 is left out
    // because it is not assigned.
    for (uint8_t p : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) b.U8(p);
    b.U8(8).U8(7);  // array element types: Int32, Int16
    // The char is stored as UTF-8, so it takes the two bytes C3 A9 for U+00E9, and the decimal is
    // stored as text. The double's bits are those of 1.5, and 0xFFFE read as a signed 16-bit value
    // is -2.
    b.U8(1).U8(200).U8(0xC3).U8(0xA9).Str("-12.50").U64(0x3FF8000000000000ull).U16(0xFFFE);
    // 0xFB is -5 as a signed byte, 0x3E800000 is 0.25 as a float, and the time span of 36000000000
    // ticks of 100 ns is one hour.
    b.I32(-7).U64(0x8000000000000000ull).U8(0xFB).U32(0x3E800000u).U64(36000000000ull);
    // A DateTime packs its kind into the top two bits and its ticks into the lower 62, so setting
    // bit 62 gives kind 1 and leaves the ticks unchanged.
    b.U64((1ull << 62) | 630822816000000000ull).U16(65535).U32(4000000000u).U64(~0ull);
    // 2 x 3 Int32 grid with lower bounds 1 and -1, stored row-major.
    b.U8(7).I32(2).U8(5).I32(2).I32(2).I32(3).I32(1).I32(-1).U8(0).U8(8);
    // Primitive elements are bare values without record bytes.
    for (int32_t v : {1, 2, 3, 4, 5, 6}) b.I32(v);
    b.U8(15).I32(3).I32(3).U8(7).U16(1).U16(0xFFFF).U16(300);
    b.End();

    const Graph g = Read(b);
    const ClassObject& c = *g.Root().AsClass();
    auto m = [&](const char* name) -> const Value& { return *c.Member(name); };
    EXPECT_EQ(*PrimitiveAs<bool>(m("bo")), true);
    EXPECT_EQ(*PrimitiveAs<uint8_t>(m("by")), 200);
    EXPECT_EQ(PrimitiveAs<Char>(m("ch"))->codePoint, U'\u00E9');
    EXPECT_EQ(PrimitiveAs<Decimal>(m("de"))->text, "-12.50");
    EXPECT_EQ(*PrimitiveAs<double>(m("do")), 1.5);
    EXPECT_EQ(*PrimitiveAs<int16_t>(m("i16")), -2);
    EXPECT_EQ(*PrimitiveAs<int32_t>(m("i32")), -7);
    EXPECT_EQ(*PrimitiveAs<int64_t>(m("i64")), INT64_MIN);
    EXPECT_EQ(*PrimitiveAs<int8_t>(m("sb")), -5);
    EXPECT_EQ(*PrimitiveAs<float>(m("si")), 0.25f);
    EXPECT_EQ(PrimitiveAs<TimeSpan>(m("ts"))->ticks, 36000000000);
    EXPECT_EQ(PrimitiveAs<DateTime>(m("dt"))->Ticks(), 630822816000000000);
    EXPECT_EQ(PrimitiveAs<DateTime>(m("dt"))->Kind(), 1);
    EXPECT_EQ(*PrimitiveAs<uint16_t>(m("u16")), 65535);
    EXPECT_EQ(*PrimitiveAs<uint32_t>(m("u32")), 4000000000u);
    EXPECT_EQ(*PrimitiveAs<uint64_t>(m("u64")), ~0ull);

    const ArrayObject& grid = ArrayAt(g, m("grid"));
    EXPECT_EQ(grid.arrayType, BinaryArrayType::RectangularOffset);
    EXPECT_EQ(grid.lengths, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(grid.lowerBounds, (std::vector<int32_t>{1, -1}));
    ASSERT_EQ(grid.elements.size(), 6u);
    // Index 5 is the second row's third column, 1 * 3 + 2. The lower bounds are reported but do
    // not shift the storage.
    EXPECT_EQ(*PrimitiveAs<int32_t>(grid.elements[5]), 6);
    const ArrayObject& shorts = ArrayAt(g, m("shorts"));
    ASSERT_EQ(shorts.elements.size(), 3u);
    EXPECT_EQ(*PrimitiveAs<int16_t>(shorts.elements[1]), -1);
    EXPECT_EQ(*PrimitiveAs<int16_t>(shorts.elements[2]), 300);
}

struct BadStream {
    const char* name;
    Bytes bytes;
    const char* message;  // a fragment the error must contain
    size_t offset;
};

// The header takes 17 bytes, one record byte and four 32-bit integers, so the first record of a
// case built on it begins at offset 17.
Bytes H() { return Bytes().Header(1); }
// A system class "C" with one member "m" of the given primitive type, ready for its value.
Bytes OneMember(uint8_t binaryType, std::initializer_list<uint8_t> typeInfo) {
    Bytes b = H();
    // The layout fixes the offsets used below: record byte at 17, id at 18, name at 22, member
    // count at 24, member name at 28, binary type at 30, type info at 31, and the value at 32
    // after one byte of info.
    b.U8(4).ClassInfo(1, "C", {"m"}).U8(binaryType);
    for (uint8_t x : typeInfo) b.U8(x);
    return b;
}

// Checks both the text and the offset of each error. Only FormatError is caught, so an exception
// of another type ends the test as a failure.
void ExpectAllRejected(const std::vector<BadStream>& cases, const ReaderLimits& limits = {}) {
    for (const BadStream& c : cases) {
        try {
            Read(c.bytes, limits);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
            EXPECT_EQ(e.Offset(), c.offset) << c.name << ": " << e.what();
        }
    }
}

TEST(NrbfReader, RejectsMalformedStreamsNamingTheProblemAndOffset) {
    std::vector<BadStream> cases;
    cases.push_back({"empty", Bytes(), "stream is empty", 0});
    cases.push_back({"no header", Bytes().End(), "does not start with a SerializationHeader", 0});
    cases.push_back({"version 2.0", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End(), "format version 2.0", 9});
    // The string record takes 7 bytes from 17 on, so the stream runs out at 24.
    cases.push_back({"no MessageEnd", H().String(1, "a"), "before its MessageEnd", 24});
    // The offset is that of the length prefix, which makes the false claim, not that of the place
    // where the bytes run out.
    cases.push_back({"string cut short", H().U8(6).I32(1).U8(5).U8('a').U8('b'), "claims 5 bytes", 22});
    cases.push_back({"int cut short", H().U8(6).U8(1), "stream ends inside string object id", 18});
    cases.push_back({"unknown record", H().U8(0x63), "unknown record type 99", 17});
    cases.push_back({"remoting record", H().U8(21), "remoting record MethodCall", 17});
    cases.push_back({"reference at top level", H().Ref(1).End(), "MemberReference record is not allowed at top level", 17});
    cases.push_back({"duplicate id", H().String(1, "a").String(1, "b").End(), "object id 1 is defined twice", 24});
    // The array head takes 9 bytes, so the reference that leads nowhere begins at 17 + 9 = 26.
    cases.push_back({"dangling reference", H().U8(17).I32(1).I32(1).Ref(9).End(), "names object id 9", 26});
    // Offset 1 is the root id inside the header, as that is the field that names the absent
    // object.
    cases.push_back({"root missing", H().String(2, "a").End(), "root object id 1", 1});
    cases.push_back({"unknown metadata", H().U8(1).I32(1).I32(5).End(), "metadata id 5", 17});
    // The library does exist, but behind the end of the message and after its use, so it does not
    // count.
    cases.push_back({"library not yet defined", H().U8(5).ClassInfo(1, "C", {}).I32(3).End().Library(3, "late"),
                     "names library id 3", 28});
    cases.push_back({"member type library unknown", OneMember(4, {}).Str("T").I32(9), "names library id 9", 33});
    // The second name is at fault: the first takes the two bytes at 28, so the repeat begins at
    // 30.
    cases.push_back({"member named twice", H().U8(4).ClassInfo(1, "C", {"m", "m"}), "names member m twice", 30});
    cases.push_back({"unknown binary type", OneMember(9, {}), "unknown binary type #9", 30});
    cases.push_back({"Null primitive", OneMember(0, {17}), "Null is not a primitive type that holds a value", 31});
    cases.push_back({"unassigned primitive 4", OneMember(0, {4}), "not a primitive type", 31});
    cases.push_back({"Boolean 2", OneMember(0, {1}).U8(2).End(), "Boolean value 2", 32});
    // All 62 tick bits are set, about 4.6e18, which is more than the last DateTime at about
    // 3.2e18.
    cases.push_back({"DateTime past the end", OneMember(0, {13}).U64(0x3FFFFFFFFFFFFFFFull).End(), "DateTime", 32});
    cases.push_back({"Decimal not a number", OneMember(0, {5}).Str("1e5").End(), "not a decimal number", 32});
    // 0xC3 announces a two-byte character, but 0x28 cannot be its second byte. The offset names
    // the string's length prefix at 22.
    cases.push_back({"invalid UTF-8", H().String(1, "\xC3\x28").End(), "not valid UTF-8", 22});
    // These three bytes would decode to U+D800, a surrogate, which UTF-8 does not permit.
    cases.push_back({"surrogate in UTF-8", H().String(1, "\xED\xA0\x80").End(), "not valid UTF-8", 22});
    // Each of the five bytes has its high bit set and so asks for another, while a 31-bit length
    // ends within five bytes.
    cases.push_back({"length prefix of six bytes", H().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF),
                     "exceeds 2^31-1", 22});
    cases.push_back({"null run past the end", H().U8(17).I32(1).I32(2).U8(13).U8(3).End(), "null run of 3", 26});
    cases.push_back({"null run of zero", H().U8(17).I32(1).I32(2).U8(13).U8(0).End(), "null run of 0", 26});
    // Member n is an Int32 written in place and cannot be part of a null run, so only m is left
    // for the run of two.
    cases.push_back({"null run over an inline member",
                     H().U8(4).ClassInfo(1, "C", {"m", "n"}).U8(1).U8(0).U8(8).U8(13).U8(2).I32(0).End(),
                     "null run of 2 does not fit the 1 values left as member m of C", 35});
    cases.push_back({"class where a string belongs",
                     H().U8(17).I32(1).I32(1).U8(4).ClassInfo(2, "D", {}).End(), "where a string is expected", 26});
    cases.push_back({"boxed primitive in a string array", H().U8(17).I32(1).I32(1).U8(8).U8(8).I32(1).End(),
                     "MemberPrimitiveTyped record is not allowed in an array", 26});
    cases.push_back({"single array of rank 2", H().U8(7).I32(1).U8(0).I32(2), "rank 2 does not fit its shape", 23});
    cases.push_back({"negative length", H().U8(17).I32(1).I32(-1), "negative length", 22});
    cases.push_back({"object id 0", H().String(0, "a").End(), "object id 0", 17});
    ExpectAllRejected(cases);
}

TEST(NrbfReader, RejectsClaimsLargerThanTheStreamBeforeAllocating) {
    // The largest count that a signed 32-bit field can hold.
    constexpr int32_t kHuge = 0x7FFFFFFF;
    Bytes deepRank = H().U8(7).I32(1).U8(2).I32(32);
    // Thirty-two dimensions of length 2 make 2^32 elements, a product that would wrap to 0 in
    // 32-bit arithmetic.
    for (int i = 0; i < 32; ++i) deepRank.I32(2);
    deepRank.U8(1).End();

    std::vector<BadStream> cases;
    // The stream is 17 bytes of header, 9 of array head and 1 of MessageEnd, 27 in all, far too
    // few for the claimed elements.
    cases.push_back({"string array of 2^31-1", H().U8(17).I32(1).I32(kHuge).End(), "exceeds what a 27-byte stream", 22});
    cases.push_back({"Int64 array of 2^31-1", H().U8(15).I32(1).I32(kHuge).U8(9).End(),
                     "primitive array of 2147483647 cannot fit", 22});
    // A five-byte null run can claim to fill the whole array, so the elements present in the
    // stream do not by themselves bound the memory.
    cases.push_back({"object array filled by one null run", H().U8(16).I32(1).I32(kHuge).U8(14).I32(kHuge).End(),
                     "array of 2147483647 values exceeds", 22});
    // 65536 * 65536 is also 2^32, so the total has to be checked and not just each dimension.
    cases.push_back({"65536 x 65536 grid", H().U8(7).I32(1).U8(2).I32(2).I32(65536).I32(65536).U8(1).End(),
                     "array of 2 dimensions exceeds", 23});
    cases.push_back({"2^32 elements over 32 dimensions", deepRank, "exceeds", 23});
    cases.push_back({"2^31-1 members", H().U8(2).I32(1).Str("C").I32(kHuge).End(), "member list of class C", 24});
    // Four bytes of seven bits and a last byte of 7 give 28 + 3 = 31 one bits, the largest length
    // the prefix allows.
    cases.push_back({"string of 2^31-1 bytes", H().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x07).End(),
                     "claims 2147483647 bytes", 22});
    cases.push_back({"rank 2^31-1", H().U8(7).I32(1).U8(2).I32(kHuge), "rank 2147483647", 23});
    ExpectAllRejected(cases);
}

TEST(NrbfReader, BoundsNullRunsByTheSizeOfTheStream) {
    // 1024 values plus four per input byte: a 32-byte stream may hold 1152 values.
    auto stream = [](int32_t length) { return H().U8(16).I32(1).I32(length).U8(14).I32(length).End(); };
    ASSERT_EQ(stream(1).Size(), 32u);
    EXPECT_EQ(Read(stream(1152)).Root().AsArray()->elements.size(), 1152u);
    // One value over the limit is already refused.
    EXPECT_THROW(Read(stream(1153)), FormatError);
}

TEST(NrbfReader, BoundsNestingDepthAndObjectCount) {
    // Arrays written inside arrays, `levels` deep.
    auto nested = [](int levels) {
        Bytes b = H();
        // Each level is an array with a single element, the next array, and takes 9 bytes. The
        // outermost has id 1 and is the root.
        for (int i = 0; i < levels; ++i) b.U8(16).I32(i + 1).I32(1);
        b.Null().End();
        return b;
    };
    EXPECT_NO_THROW(Read(nested(64)));
    // The 65th array begins after the header and 64 heads of 9 bytes, at offset 593.
    ExpectAllRejected({{"65 levels", nested(65), "nested deeper than 64 levels", 17 + 64 * 9}});

    ReaderLimits few;
    // The limit of three is inclusive, so the fourth string is refused at its own record, behind
    // the header and three strings of 7 bytes, at offset 38.
    few.maxObjects = 3;
    Bytes four = H();
    for (int i = 1; i <= 4; ++i) four.String(i, "s");
    four.End();
    ExpectAllRejected({{"four objects", four, "more than 3 objects", 17 + 3 * 7}}, few);
}

}  // namespace
