// The reflection block's short and long forms: names, order, bases and overloads.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/load_context.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace sk::reflecttest {

// The operations write what they were called with into calls, so a test can tell which body ran.
// calls itself is not a reflected field.
class Gauge : public Component {
    SK_OBJECT(Gauge, Component)
public:
    int level = 0;
    float rate = 1;
    std::vector<std::string> calls;
    void Fill() { calls.push_back("Fill"); }
    void Drain(int amount) { calls.push_back("Drain " + std::to_string(amount)); }
};

class Meter : public Gauge {
    SK_OBJECT(Meter, Gauge)
public:
    // The thirty values are all different, 0 to 29, so a field tied to the wrong member would show
    // a wrong number.
    int a0 = 0, a1 = 1, a2 = 2, a3 = 3, a4 = 4, a5 = 5, a6 = 6, a7 = 7, a8 = 8, a9 = 9;
    int b0 = 10, b1 = 11, b2 = 12, b3 = 13, b4 = 14, b5 = 15, b6 = 16, b7 = 17, b8 = 18, b9 = 19;
    int c0 = 20, c1 = 21, c2 = 22, c3 = 23, c4 = 24, c5 = 25, c6 = 26, c7 = 27, c8 = 28, c9 = 29;
    int renamed = 0;
    // Three overloads with distinct texts; the text proves which one a signature reached.
    void Set(int v) { calls.push_back("Set int " + std::to_string(v)); }
    void Set(float v) { calls.push_back("Set float " + std::to_string(static_cast<int>(v))); }
    void Set(int v, float w) { calls.push_back("Set pair " + std::to_string(v + static_cast<int>(w))); }
    void Peek() const { ++peeks; }
    // Not reflected below, so a lookup for Peek must find the const overload alone.
    void Peek(int) { calls.push_back("Peek mutable"); }
    mutable int peeks = 0;

private:
    // Private, and still named in the reflection block, which shows that the block can reach
    // private members.
    int hidden_ = 0;
};

// Twins from one template: a component template registered twice, a concrete type on one of
// its instances, and a record template.
template <class T>
class Tracker : public Component {
    SK_OBJECT_TEMPLATE(Tracker, Component)
public:
    T last{};
    int pushes = 0;
    // Both forms of Push count, but only this one changes last.
    void Push(T v) {
        last = v;
        ++pushes;
    }
    void Push() { ++pushes; }
};
// The name an instance is registered and looked up under, since it has no plain class name of its
// own.
SK_TEMPLATE_NAME(IntTracker, Tracker<int>);
SK_TEMPLATE_NAME(TextTracker, Tracker<std::string>);

// Derives from one concrete instance, so it inherits the int fields and both Push operations
// through that instance's type.
class Odometer : public Tracker<int> {
    SK_OBJECT(Odometer, Tracker<int>)
public:
    float scale = 1;
};

// A record held by value inside a component, with no component base. Each instance has its own
// type name, which is what a field of that type reports.
template <class T>
struct Band {
    SK_RECORD_TEMPLATE(Band)
    T low{}, high{};
};
SK_TEMPLATE_NAME(IntBand, Band<int>);
SK_TEMPLATE_NAME(FloatBand, Band<float>);

class Banded : public Component {
    SK_OBJECT(Banded, Component)
public:
    Band<int> whole;
    Band<float> part;
};

SK_REFLECT_TEMPLATE((class T), Tracker<T>) {
    SK_FIELDS(last, pushes);
    // The type of t depends on T here, so the template keyword is needed before method. The
    // signature given picks one of the two Push overloads, whose address alone would be ambiguous.
    t.template method<void(T)>("Push", &Tracker<T>::Push);
    t.template method<void()>("Push", &Tracker<T>::Push);
}
// The block above is only a pattern; each instance that is to be a type needs a line of its own.
SK_REFLECT_INSTANCE(Tracker<int>);
SK_REFLECT_INSTANCE(Tracker<std::string>);
SK_REFLECT(Odometer) { SK_FIELDS(scale); }
SK_REFLECT_TEMPLATE((class T), Band<T>) { SK_FIELDS(low, high); }
SK_REFLECT_INSTANCE(Band<int>);
SK_REFLECT_INSTANCE(Band<float>);
SK_REFLECT(Banded) { SK_FIELDS(whole, part); }

SK_REFLECT(Gauge) {
    SK_FIELDS(level, rate);
    SK_METHODS(Fill, Drain);
}

SK_REFLECT(Meter) {
    // Thirty at once, one block with a base member, a long-form rename and signature picks.
    SK_FIELDS(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, c0, c1, c2,
              c3, c4, c5, c6, c7, c8, c9);
    // Fields keep the order in which the block adds them, over several SK_FIELDS lines too, so
    // this one follows the thirty and precedes the renamed one.
    SK_FIELDS(hidden_);
    // The long form gives the field a name that no member could have; lookups then use that name
    // and not "renamed".
    t.field("Other Name", &Meter::renamed);
    t.method<void(int)>("Set", &Meter::Set);
    t.method<void(float)>("Set", &Meter::Set);
    t.method<void(int, float)>("Set", &Meter::Set);
    // The const is part of the signature, and without it the pointer to Peek() const would not
    // match.
    t.method<void() const>("Peek", &Meter::Peek);
    SK_METHODS(Fill);  // a base's operation, declared again under the derived type
}

namespace {

// Loads values that need no references. The base is handed errors before that vector is
// constructed, so its constructor may bind the reference but not use the vector.
class PlainValues : public LoadContext {
public:
    PlainValues() : LoadContext("test", errors) {}
    Object* resolve(const Json&, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
    int layer(const std::string&) const override { return -1; }
    std::vector<ContentError> errors;
};

// Takes the names from the type's own list, which leaves out those of its bases; fieldNames() is
// the call that includes them.
std::vector<std::string> OwnFieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const FieldInfo& f : type.fields) names.push_back(f.name);
    return names;
}

}  // namespace

TEST(Reflection, ShortFormNamesFieldsAfterTheirMembersInOrder) {
    EXPECT_EQ(OwnFieldNames(Gauge::StaticType()), (std::vector<std::string>{"level", "rate"}));
    // Builds a0 to a9, b0 to b9 and c0 to c9, then the two added separately, in the order of
    // Meter's block.
    std::vector<std::string> expected;
    for (char group : {'a', 'b', 'c'})
        for (int i = 0; i < 10; ++i) expected.push_back(std::string(1, group) + std::to_string(i));
    expected.push_back("hidden_");
    expected.push_back("Other Name");
    EXPECT_EQ(OwnFieldNames(Meter::StaticType()), expected);
    auto all = Meter::StaticType().fieldNames();  // bases first
    // Stops the test here if the list is short, since the next line indexes its first three names.
    // "enabled" comes from Component, the next two from Gauge.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{all[0], all[1], all[2]}), (std::vector<std::string>{"enabled", "level", "rate"}));
}

TEST(Reflection, ShortFormFieldsReadAndWriteTheRightMember) {
    World world;
    auto* meter = world.CreateGameObject("M")->AddComponent<Meter>();
    const TypeInfo& type = Meter::StaticType();
    // "level" belongs to Gauge, so finding it through Meter's type also covers the search in the
    // bases.
    for (const char* name : {"a0", "b5", "c9", "level"}) {
        const FieldInfo* f = type.findField(name);
        ASSERT_NE(f, nullptr) << name;
        PlainValues ctx;
        f->read(meter, Json(100), ctx);
        EXPECT_TRUE(ctx.errors.empty()) << name;
    }
    EXPECT_EQ(meter->a0, 100);
    EXPECT_EQ(meter->b5, 100);
    EXPECT_EQ(meter->c9, 100);
    EXPECT_EQ(meter->level, 100);
    // A neighbour of b5 that was not written keeps its 14, so the write hit no other member.
    EXPECT_EQ(meter->b4, 14);
    // The other direction: write turns the member's present value into JSON, here the untouched 28
    // of c8.
    EXPECT_EQ(type.findField("c8")->write(meter), Json(28));
    EXPECT_EQ(type.findField("Other Name")->write(meter), Json(0));
}

TEST(Reflection, OverloadsPickedBySignatureCallTheirOwnBody) {
    World world;
    auto* meter = world.CreateGameObject("M")->AddComponent<Meter>();
    const TypeInfo& type = Meter::StaticType();
    // The arguments are held as std::any, so each literal must have the parameter's exact type:
    // 4.0f for a float, not 4.
    struct Case {
        const char* signature;
        std::vector<std::any> args;
        std::string call;
    };
    const std::vector<Case> cases = {
        {"Set(int)", {3}, "Set int 3"},
        {"Set(float)", {4.0f}, "Set float 4"},
        {"Set(int,float)", {1, 2.0f}, "Set pair 3"},
        {"Drain(int)", {7}, "Drain 7"},
        {"Fill()", {}, "Fill"},
    };
    for (const Case& c : cases) {
        auto found = type.findMethods(c.signature);
        ASSERT_FALSE(found.empty()) << c.signature;
        // Leaves only the call under test in the list, so an extra call would fail the comparison
        // too. For the pair, 1 + 2 gives "Set pair 3".
        meter->calls.clear();
        found.front()->invoke(meter, c.args);
        EXPECT_EQ(meter->calls, std::vector<std::string>{c.call}) << c.signature;
    }
    // A bare name returns every overload, while a name with parameter types narrows the search to
    // one signature.
    EXPECT_EQ(type.findMethods("Set").size(), 3u);
    auto peek = type.findMethods("Peek");
    ASSERT_EQ(peek.size(), 1u);
    EXPECT_EQ(peek.front()->signature, "Peek()");
    // Peek records nothing in calls, so its counter, mutable because the method is const, shows
    // that the body ran.
    peek.front()->invoke(meter, {});
    EXPECT_EQ(meter->peeks, 1);
}

TEST(Reflection, EachTemplateInstanceIsATypeOfItsOwn) {
    auto& registry = TypeRegistry::instance();
    const TypeInfo* ints = registry.find("IntTracker");
    const TypeInfo* texts = registry.find("TextTracker");
    ASSERT_NE(ints, nullptr);
    ASSERT_NE(texts, nullptr);
    // Compared by address: the registry and StaticType() must give the same object, as types are
    // identified by pointer, for instance in base.
    EXPECT_EQ(ints, &Tracker<int>::StaticType());
    EXPECT_EQ(ints->kind, TypeKind::Component);
    EXPECT_EQ(ints->base, &Component::StaticType());
    EXPECT_EQ(Odometer::StaticType().base, ints);
    // The same member has a different type name in each instance, so the two cannot be sharing one
    // description.
    EXPECT_EQ(ints->findField("last")->typeName, "int");
    EXPECT_EQ(texts->findField("last")->typeName, "string");
    EXPECT_EQ(ints->findMethods("Push(int)").size(), 1u);
    EXPECT_EQ(texts->findMethods("Push(string)").size(), 1u);
    // Odometer declares no Push; both overloads come from its base instance.
    EXPECT_EQ(Odometer::StaticType().findMethods("Push").size(), 2u);
    EXPECT_EQ(Band<float>::StaticType().name, "FloatBand");
    EXPECT_EQ(Banded::StaticType().findField("part")->typeName, "FloatBand");
}

TEST(Reflection, TemplateInstancesLoadCallAndCopyTheirOwnFields) {
    World world;
    GameObject* go = world.CreateGameObject("T");
    auto* odometer = go->AddComponent<Odometer>();
    auto* text = go->AddComponent<Tracker<std::string>>();
    auto* banded = go->AddComponent<Banded>();
    PlainValues ctx;
    // The field is declared in Tracker<int> and is read into an Odometer through the derived type.
    Odometer::StaticType().findField("last")->read(odometer, Json(12), ctx);
    Odometer::StaticType().findField("scale")->read(odometer, Json(0.5), ctx);
    // Starts from the object instead of the class, so type() has to return the description of this
    // very instance.
    text->type().findField("last")->read(text, Json("hello"), ctx);
    // A record is read from a JSON object by the names of its fields.
    Banded::StaticType().findField("part")->read(banded, Json{{"low", 0.25}, {"high", 0.75}}, ctx);
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(odometer->last, 12);
    EXPECT_EQ(odometer->scale, 0.5f);
    EXPECT_EQ(text->last, "hello");
    EXPECT_EQ(banded->part.high, 0.75f);

    // Must hold a std::string, because a bare literal would be stored as a character pointer. The
    // span then passes this single value as the whole argument list.
    const std::any word = std::string("again");
    text->type().findMethods("Push(string)").front()->invoke(text, std::span(&word, 1));
    EXPECT_EQ(text->last, "again");
    // Reading last from JSON set the member directly and counted no push; only the invoked call
    // did.
    EXPECT_EQ(text->pushes, 1);

    // The copy must carry the inherited field, the pushed text and the nested record, each through
    // the description of its own type.
    GameObject* copy = world.Instantiate(go);
    EXPECT_EQ(copy->GetComponent<Odometer>()->last, 12);
    EXPECT_EQ(copy->GetComponent<Tracker<std::string>>()->last, "again");
    EXPECT_EQ(copy->GetComponent<Banded>()->part.low, 0.25f);
}

}  // namespace sk::reflecttest

namespace sk::reflecttest {

// Run state names fields of its own block; a name that is none is a mistake caught at once.
TEST(Reflection, RunStateMarksTheNamedFieldsAndRefusesANameThatIsNoField) {
    // A description built by hand, so marking its fields cannot affect the type that Gauge
    // registered.
    TypeInfo info;
    info.name = "Gauge";
    TypeBuilder<Gauge> t(info);
    // Fields must be added before runState names them, since it looks among those the block
    // already has.
    t.field("level", &Gauge::level).field("rate", &Gauge::rate).runState({"level"});
    ASSERT_EQ(info.fields.size(), 2u);
    EXPECT_TRUE(info.fields[0].runState);
    EXPECT_FALSE(info.fields[1].runState);
    // A misspelled name throws instead of being ignored, so a field meant to be run state cannot
    // stay unmarked unnoticed.
    EXPECT_THROW(t.runState({"levle"}), std::logic_error);
}

}  // namespace sk::reflecttest
