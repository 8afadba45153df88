// Streams written by the platform's own serializer (see tests/fixtures/nrbf/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/nrbf/NrbfReader.h"

#ifndef LR_SOURCE_DIR
#error "LR_SOURCE_DIR must name the repository root"
#endif

namespace {

using namespace engine::nrbf;

std::filesystem::path SampleDir() { return LR_SOURCE_DIR "/tests/fixtures/nrbf"; }

// A sample that can't be opened throws with its full path, so the test fails on the missing file
// and not on a parse of an empty buffer. Binary mode keeps the bytes untouched on platforms that
// translate line endings, which the end-offset and size checks below depend on.
std::vector<uint8_t> LoadSample(const std::string& name) {
    const auto path = SampleDir() / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("sample missing: " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes a pointer so that the result of Member can be passed straight in. A missing member, a
// value that resolves to nothing and an object of another kind all end in the same exception,
// which fails the test at once. The reference is reached through the graph's own lookup, so keep
// the graph alive while using it.
const ClassObject& ClassAt(const Graph& g, const Value* v) {
    const Object* o = v ? g.Resolve(*v) : nullptr;
    if (!o || !o->AsClass()) throw std::runtime_error("not a class object");
    return *o->AsClass();
}

const ArrayObject& ArrayAt(const Graph& g, const Value* v) {
    const Object* o = v ? g.Resolve(*v) : nullptr;
    if (!o || !o->AsArray()) throw std::runtime_error("not an array");
    return *o->AsArray();
}

std::string StringAt(const Graph& g, const Value& v) {
    const Object* o = g.Resolve(v);
    if (!o || !o->AsString()) throw std::runtime_error("not a string");
    return o->AsString()->value;
}

// Scans every object for one read from the given record type. Tests use it to prove that a sample
// really contains a record kind, which the resolved names and values alone would not show.
bool HasRecord(const Graph& g, RecordType type) {
    for (const auto& [id, o] : g.Objects()) {
        if (o.record == type) return true;
    }
    return false;
}

TEST(NrbfSampleFiles, EverySampleParses) {
    int parsed = 0;
    // Walking the directory picks up a new sample without listing it here. Anything without the
    // .md extension is taken for a stream, so other helper files placed there would be parsed too.
    for (const auto& entry : std::filesystem::directory_iterator(SampleDir())) {
        if (entry.path().extension() == ".md") continue;
        const auto bytes = LoadSample(entry.path().filename().string());
        // EXPECT rather than ASSERT lets the loop go on, so one run names every sample that
        // throws.
        EXPECT_NO_THROW(NrbfReader::Read(bytes)) << entry.path();
        ++parsed;
    }
    // Without this floor the test would pass on an empty directory, having parsed nothing. It is a
    // minimum, so adding samples does not break it.
    EXPECT_GE(parsed, 6);
}

TEST(NrbfSampleFiles, EmptyStringEntityWithAStrayByte) {
    const auto bytes = LoadSample("tvarney_empty_string.dat");
    const Graph g = NrbfReader::Read(bytes);
    const ClassObject& root = *g.Root().AsClass();
    EXPECT_EQ(root.Name(), "TestData.Entity");
    EXPECT_EQ(*g.LibraryOf(*root.metadata), "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(StringAt(g, *root.Member("entityName")), "");
    EXPECT_EQ(*PrimitiveAs<int32_t>(*root.Member("level")), 1);
    EXPECT_EQ(*PrimitiveAs<uint64_t>(*root.Member("xp")), 2u);
    // EndOffset is where the reader stopped. One byte is left behind it, which must be neither
    // consumed nor treated as an error.
    EXPECT_EQ(g.EndOffset(), bytes.size() - 1);
}

TEST(NrbfSampleFiles, StringArrayWithNullRunsAndRepeatedStrings) {
    const Graph g = NrbfReader::Read(LoadSample("tvarney_string_array.dat"));
    const ArrayObject& a = *g.Root().AsArray();
    EXPECT_EQ(g.Root().record, RecordType::ArraySingleString);
    // A nullptr here means a null element and "" an empty string, and the two must stay distinct.
    // Indexes 4 to 6 are three nulls in a row: each has to become an element of its own, or "Hello
    // World" would not land at index 7.
    const std::vector<const char*> expected = {"Hello World", "This is a test string", nullptr, "", nullptr,
                                               nullptr, nullptr, "Hello World", ""};
    ASSERT_EQ(a.elements.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        if (!expected[i]) {
            EXPECT_TRUE(IsNull(a.elements[i])) << i;
        } else {
            EXPECT_EQ(StringAt(g, a.elements[i]), expected[i]) << i;
        }
    }
    // The repeats are references to the first occurrences.
    EXPECT_EQ(g.Resolve(a.elements[7]), g.Resolve(a.elements[0]));
    // Resolve gives pointers, so this compares identity: two separate objects with equal text
    // would fail.
    EXPECT_EQ(g.Resolve(a.elements[8]), g.Resolve(a.elements[3]));
}

TEST(NrbfSampleFiles, OneMemberOfEachPrimitiveTypeThenStaleBytes) {
    const auto bytes = LoadSample("tvarney_primitives.dat");
    const Graph g = NrbfReader::Read(bytes);
    const ClassObject& root = *g.Root().AsClass();
    EXPECT_EQ(root.Name(), "TestData.Primitives");
    const std::vector<std::pair<const char*, PrimitiveType>> members = {
        {"bool_v", PrimitiveType::Boolean}, {"byte_v", PrimitiveType::Byte},
        {"sbyte_v", PrimitiveType::SByte},  {"short_v", PrimitiveType::Int16},
        {"ushort_v", PrimitiveType::UInt16}, {"int_v", PrimitiveType::Int32},
        {"uint_v", PrimitiveType::UInt32},  {"long_v", PrimitiveType::Int64},
        {"ulong_v", PrimitiveType::UInt64}, {"float_v", PrimitiveType::Single},
        {"double_v", PrimitiveType::Double}, {"decimal_v", PrimitiveType::Decimal},
        {"datetime_v", PrimitiveType::DateTime}, {"timespan_v", PrimitiveType::TimeSpan},
    };
    // Equal counts, together with finding each distinct name below, mean that the class has no
    // members beyond this table. The order of the members is not checked.
    ASSERT_EQ(root.members.size(), members.size());
    for (const auto& [name, type] : members) {
        const Value* v = root.Member(name);
        // Stops the test before the next line dereferences the primitive. The null check on v has
        // to come first, because AsPrimitive is given the value itself.
        ASSERT_TRUE(v && AsPrimitive(*v)) << name;
        EXPECT_EQ(TypeOf(*AsPrimitive(*v)), type) << name;
    }
    // Compared as text because these 28 digits are more than a double can hold, so a decimal that
    // went through floating point would show up here.
    EXPECT_EQ(PrimitiveAs<Decimal>(*root.Member("decimal_v"))->text, "4310865659943.575646355933126");
    EXPECT_EQ(*PrimitiveAs<bool>(*root.Member("bool_v")), true);
    // The message ends at byte 352 of 3021. The reader has to stop at the end-of-message record
    // and not expect the buffer to end there.
    EXPECT_EQ(g.EndOffset(), 352u);
    EXPECT_EQ(bytes.size(), 352u + 2669u);
}

TEST(NrbfSampleFiles, GameDataWithRectangularStructArrayAndGenericList) {
    const Graph g = NrbfReader::Read(LoadSample("tvarney_game_data.dat"));
    const ClassObject& root = *g.Root().AsClass();
    EXPECT_EQ(root.Name(), "TestData.GameData");

    const ClassObject& map = ClassAt(g, root.Member("map"));
    EXPECT_EQ(map.Name(), "TestData.Map");
    const uint32_t width = *PrimitiveAs<uint32_t>(*map.Member("width"));
    const uint32_t height = *PrimitiveAs<uint32_t>(*map.Member("height"));
    const ArrayObject& tiles = ArrayAt(g, map.Member("tiles"));
    EXPECT_EQ(tiles.arrayType, BinaryArrayType::Rectangular);
    EXPECT_EQ(tiles.lengths, (std::vector<int32_t>{static_cast<int32_t>(width), static_cast<int32_t>(height)}));
    // Both dimensions are flattened into one vector, so 'elements' holds width times height
    // values. Widening width to size_t first keeps the product from being computed in 32 bits.
    ASSERT_EQ(tiles.elements.size(), size_t{width} * height);
    for (const Value& v : tiles.elements) {
        EXPECT_EQ(ClassAt(g, &v).Name(), "TestData.Tile");
        EXPECT_LT(g.Resolve(v)->id, 0);  // structs written in place carry negative ids
    }
    // A ClassWithId record points to an earlier object for its class layout and does not repeat
    // it. This makes sure the sample covers that path.
    EXPECT_TRUE(HasRecord(g, RecordType::ClassWithId));

    const ClassObject& entities = ClassAt(g, root.Member("entities"));
    EXPECT_EQ(g.Resolve(*root.Member("entities"))->record, RecordType::SystemClassWithMembersAndTypes);
    // rfind with position 0 is a prefix test: it gives 0 only when the name starts with this text.
    // The rest of the assembly-qualified name is left open.
    EXPECT_EQ(entities.Name().rfind("System.Collections.Generic.List`1[[TestData.Entity, Program", 0), 0u);
    EXPECT_EQ(entities.MemberTypeOf("_items")->binaryType, BinaryType::Class);
    EXPECT_EQ(entities.MemberTypeOf("_items")->className, "TestData.Entity[]");
    const int32_t size = *PrimitiveAs<int32_t>(*entities.Member("_size"));
    const ArrayObject& items = ArrayAt(g, entities.Member("_items"));
    // A list's backing array may be longer than its used part, hence "at least", and only the
    // first _size slots are checked below. A negative _size would turn into a huge number in the
    // cast and fail here.
    ASSERT_GE(items.elements.size(), static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i) {
        EXPECT_EQ(ClassAt(g, &items.elements[static_cast<size_t>(i)]).Name(), "TestData.Entity");
    }
}

TEST(NrbfSampleFiles, ProxyWithSeveralLibrariesAndAHashSetTypedMember) {
    const Graph g = NrbfReader::Read(LoadSample("ef6_stored_change_tracking_proxy.bin"));
    // Checked first because at() throws on a missing key. Library 11 is also the one that the
    // _relatedEntities member must name further down.
    ASSERT_TRUE(g.Libraries().contains(11));
    EXPECT_EQ(g.Libraries().at(11), "System.Core, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089");
    EXPECT_GE(g.Libraries().size(), 4u);
    EXPECT_TRUE(HasRecord(g, RecordType::ClassWithId));

    // The expectations inside the loop run only for classes that have the member, so they would
    // pass if none had it. These flags, checked after the loop, prove that both members were met.
    bool hashSetMember = false;
    bool baseClassMember = false;
    for (const auto& [id, o] : g.Objects()) {
        const ClassObject* c = o.AsClass();
        if (!c) continue;
        if (const MemberType* t = c->MemberTypeOf("_relatedEntities")) {
            hashSetMember = true;
            EXPECT_EQ(t->binaryType, BinaryType::Class);
            EXPECT_EQ(t->className.rfind("System.Collections.Generic.HashSet`1[[", 0), 0u);
            EXPECT_EQ(t->libraryId, 11);
            // The value is null, so its class name and library can come only from the type
            // declared in the class record.
            EXPECT_TRUE(IsNull(*c->Member("_relatedEntities")));
        }
        // A base class's field is stored under the class name, a plus sign and the field name. The
        // lookup must treat that as one plain name.
        baseClassMember = baseClassMember || c->Member("RelatedEnd+_owner");
    }
    EXPECT_TRUE(hashSetMember);
    EXPECT_TRUE(baseClassMember);
}

TEST(NrbfSampleFiles, ListOfStringsWithSpareNullSlots) {
    const Graph g = NrbfReader::Read(LoadSample("nrbf-rs_list_of_strings.bin"));
    const ClassObject& list = *g.Root().AsClass();
    EXPECT_EQ(list.Name(),
              "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
              "PublicKeyToken=b77a5c561934e089]]");
    EXPECT_EQ(*PrimitiveAs<int32_t>(*list.Member("_size")), 2);
    EXPECT_EQ(*PrimitiveAs<int32_t>(*list.Member("_version")), 2);
    const ArrayObject& items = ArrayAt(g, list.Member("_items"));
    // Capacity is 4 while _size is 2: the spare slots must still appear as null elements and not
    // be dropped. ASSERT guards the fixed indexes below.
    ASSERT_EQ(items.elements.size(), 4u);
    EXPECT_EQ(StringAt(g, items.elements[0]), "Bob");
    EXPECT_EQ(StringAt(g, items.elements[1]), "Rob");
    EXPECT_TRUE(IsNull(items.elements[2]));
    EXPECT_TRUE(IsNull(items.elements[3]));
}

}  // namespace
