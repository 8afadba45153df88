/*
 * Checks that JSON content becomes scene objects with their component fields filled in, and that
 * bad content is refused with an error naming the place. The registrations tie JSON type and field
 * names to the structs declared here, and Car gives a template that sets many kinds of field. One
 * test builds that template twice and compares the instances, one feeds broken templates one at a
 * time, and the last loads scene files from disk.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentError.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "support/EngineWorld.h"

namespace {

struct Range {
    float Min = 0, Max = 1;
};

// The default speed of 3 differs from the 9 that the test expects, so a pass shows that the value
// was read from the asset's content.
struct Tuning : engine::Asset {
    float _speed = 3;
    std::vector<Range> _ranges;
};

// Holds one field for each kind of value under test: number, whole number, flag, text, vectors,
// nested struct, references, asset and list.
struct Mover : engine::Component {
    float _speed = 7;  // default kept when content does not set it
    int _lanes = 0;
    bool _loop = false;
    std::string _label;
    glm::vec3 _offset{0};
    glm::vec4 _color{1};
    Range _range;
    engine::Ref<engine::Transform> m_Target;
    engine::Ref<Mover> _buddy;
    // Instances of one template point at the same asset, so a change made through one Mover is
    // seen by the other.
    Tuning* _tuning = nullptr;
    std::vector<engine::Ref<engine::SceneObject>> _others;
    // Not registered as a field, so content does not set it. Awake derives it from _lanes, whose
    // default is 0, so it turns true only if a nonzero _lanes was written before Awake ran.
    bool awokeWithFields = false;
    void Awake() override { awokeWithFields = _lanes != 0; }
};

LR_REGISTER_TYPE(engine::TypeRegistry::Struct<Range>("TestRange").Field("Min", &Range::Min).Field("Max", &Range::Max));
LR_REGISTER_TYPE(engine::TypeRegistry::Asset<Tuning>("TestTuning")
                     .Field("_speed", &Tuning::_speed)
                     .Field("_ranges", &Tuning::_ranges));
// The strings are the names used in the JSON, so renaming a string changes the content format,
// while renaming a member alone does not.
LR_REGISTER_TYPE(engine::TypeRegistry::Component<Mover>("TestMover")
                     .Field("_speed", &Mover::_speed)
                     .Field("_lanes", &Mover::_lanes)
                     .Field("_loop", &Mover::_loop)
                     .Field("_label", &Mover::_label)
                     .Field("_offset", &Mover::_offset)
                     .Field("_color", &Mover::_color)
                     .Field("_range", &Mover::_range)
                     .Field("m_Target", &Mover::m_Target)
                     .Field("_buddy", &Mover::_buddy)
                     .Field("_tuning", &Mover::_tuning)
                     .Field("_others", &Mover::_others));

// LR_SOURCE_DIR has to be a string literal, because the compiler joins it to the text that
// follows.
const std::string kRoot = LR_SOURCE_DIR "/tests/fixtures/content";

// Leaves out _speed, so its default must survive. "#attach" names a child that comes later in the
// text and "#car" names the very object that holds the component, so both directions of reference
// are covered.
nlohmann::json Car() {
    return nlohmann::json::parse(R"({
      "name": "Car", "id": "car", "tag": "Traffic", "layer": 10,
      "components": [{"type": "TestMover", "fields": {
          "_lanes": 3, "_loop": true, "_label": "hi", "_offset": [1, 2, 3], "_color": "#ff8000",
          "_range": {"Min": 2, "Max": 5}, "m_Target": "#attach", "_buddy": "#car",
          "_tuning": "@TestTuning", "_others": ["#attach", null]}}],
      "children": [{"name": "Attach", "id": "attach", "position": [0, 1, 0], "active": false}]
    })");
}

TEST(Content, TemplateFieldsReferencesAndAssetsAreReadBeforeAwake) {
    Tests::EngineWorld w(kRoot);
    engine::Template tpl(Car(), "car.json", w.engine.Assets());
    engine::SceneObject& a = tpl.Instantiate(w.Scene());
    engine::SceneObject& b = tpl.Instantiate(w.Scene());
    auto* m = a.GetComponent<Mover>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->awokeWithFields);
    // Content did not mention _speed, so the member initializer's 7 stays.
    EXPECT_EQ(m->_speed, 7);
    EXPECT_EQ(a.Tag(), "Traffic");
    EXPECT_EQ(a.Layer(), 10);
    // The green byte of "#ff8000" is 0x80, which is 128, and colour channels are scaled to 0..1 by
    // dividing by 255.
    EXPECT_FLOAT_EQ(m->_color.g, 128 / 255.0f);
    EXPECT_EQ(m->_range.Max, 5);
    ASSERT_TRUE(m->m_Target);
    EXPECT_EQ(&m->m_Target->GetSceneObject(), &a.GetTransform().GetChild(0)->GetSceneObject());
    // The child is inactive, yet the reference to it still resolves.
    EXPECT_FALSE(m->m_Target->GetSceneObject().ActiveSelf());
    // "#car" names an object, and the field's type picks the Mover on that object, which here is m
    // itself.
    EXPECT_EQ(m->_buddy.Get(), m);
    ASSERT_NE(m->_tuning, nullptr);
    EXPECT_EQ(m->_tuning->_speed, 9);
    ASSERT_EQ(m->_tuning->_ranges.size(), 2u);
    // The null keeps its place as an empty reference, so the list has two items and not one.
    EXPECT_EQ(m->_others.size(), 2u);
    EXPECT_FALSE(m->_others[1]);
    // Each instance refers to its own objects; the asset is shared.
    EXPECT_NE(b.GetComponent<Mover>()->m_Target.Get(), m->m_Target.Get());
    EXPECT_EQ(b.GetComponent<Mover>()->_tuning, m->_tuning);
}

struct BadCase {
    const char* what;
    const char* json;
    const char* expected;  // fragment of the error
};

TEST(Content, ErrorsNameFileObjectComponentAndField) {
    // The first case spells out the whole chain of file, object, component and field; the others
    // check a shorter fragment of the message.
    const BadCase cases[] = {
        {"wrong type", R"({"name": "Car", "components": [{"type": "TestMover", "fields": {"_speed": "fast"}}]})",
         "bad.json: object 'Car': component 'TestMover': field '_speed': expected a number"},
        {"unknown field", R"({"name": "Car", "components": [{"type": "TestMover", "fields": {"_sped": 1}}]})",
         "field '_sped': no such field in TestMover"},
        {"unknown component", R"({"name": "Car", "components": [{"type": "Nope"}]})",
         "component 'Nope': unknown component type"},
        {"unknown object key", R"({"name": "Car", "colour": 1})", "object 'Car': unknown key 'colour'"},
        {"dangling reference", R"({"name": "Car", "components": [{"type": "TestMover", "fields": {"m_Target": "#x"}}]})",
         "field 'm_Target': no object with id 'x'"},
        {"missing asset", R"({"name": "Car", "components": [{"type": "TestMover", "fields": {"_tuning": "@Missing"}}]})",
         "Missing.json: cannot open the file"},
        {"path escape", R"({"name": "Car", "components": [{"type": "TestMover", "fields": {"_tuning": "@../x"}}]})",
         "not a valid resource path"},
        {"bad colour", R"({"name": "Car", "components": [{"type": "TestMover", "fields": {"_color": "#zz0000"}}]})",
         "expected hexadecimal digits"},
        {"fraction for a whole number", R"({"name": "Car", "components": [{"type": "TestMover", "fields": {"_lanes": 1.5}}]})",
         "field '_lanes': expected a whole number"},
        {"number for a flag", R"({"name": "Car", "components": [{"type": "TestMover", "fields": {"_loop": 1}}]})",
         "field '_loop': expected true or false"},
        {"number for a text", R"({"name": "Car", "components": [{"type": "TestMover", "fields": {"_label": 5}}]})",
         "field '_label': expected a string"},
        {"one reference for a list", R"({"name": "Car", "components": [{"type": "TestMover", "fields": {"_others": "#car"}}]})",
         "field '_others': expected a list"},
        {"bad item of a list", R"({"name": "Car", "id": "car", "components": [{"type": "TestMover", "fields": {"_others": ["#car", 3]}}]})",
         "field '_others': expected an object reference"},
    };
    for (const BadCase& c : cases) {
        // A fresh world for each case keeps the object count below from including anything an
        // earlier case created.
        Tests::EngineWorld w(kRoot);
        // Outside the try block, so the errors are expected from Instantiate; one thrown while the
        // template is constructed would end the whole test as a failure.
        engine::Template tpl(nlohmann::json::parse(c.json), "bad.json", w.engine.Assets());
        try {
            tpl.Instantiate(w.Scene());
            ADD_FAILURE() << c.what << ": no error";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
        }
        EXPECT_EQ(w.Scene().ObjectCount(), 0u) << c.what << ": half-built objects were left behind";
    }
}

TEST(Content, SceneFileLoadsAndAMissingOrMalformedFileIsNamed) {
    Tests::EngineWorld w(kRoot);
    engine::LoadSceneFile(w.Scene(), w.engine.Assets(), kRoot + "/scene.json");
    EXPECT_NE(w.Scene().Find("Mover"), nullptr);
    const std::string broken = ::testing::TempDir() + "/broken.json";
    // The JSON stops inside the list. The temporary stream closes at the end of this statement, so
    // the text is on disk before the file is loaded.
    std::ofstream(broken) << "{\"scene\": \"x\", \"objects\": [";
    for (const std::string& file : {broken, ::testing::TempDir() + "/missing.json"}) {
        try {
            engine::LoadSceneFile(w.Scene(), w.engine.Assets(), file);
            ADD_FAILURE() << file << ": no error";
        } catch (const engine::ContentError& e) {
            const std::string expected = file + (file == broken ? ": not valid JSON: " : ": cannot open the file");
            // Searching backwards from position 0 can match only at the very start, so the message
            // has to begin with the file's path.
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        }
    }
}

}  // namespace
