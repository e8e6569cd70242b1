// Curves: evaluation between and outside keys, and the content forms.
#include <gtest/gtest.h>

#include "engine/core/animation_curve.h"
#include "engine/core/field_codec.h"
#include "engine/core/load_context.h"
#include "engine/core/object.h"

namespace sk {
namespace {

// The curves read here hold no references, so resolving one counts as a failure: it sets the error
// text and returns null. A layer name is likewise unknown and gives -1.
class NoRefs : public LoadContext {
public:
    using LoadContext::LoadContext;
    Object* resolve(const Json&, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
    int layer(const std::string&) const override { return -1; }
};

// Errors gather in the caller's vector, so several reads can share one list. The curve is returned
// even when its content was refused, and the text must be valid JSON.
AnimationCurve Read(const char* text, std::vector<ContentError>& errors) {
    NoRefs ctx("curve.json", errors);
    AnimationCurve c;
    FieldCodec<AnimationCurve>::read(c, Json::parse(text), ctx);
    return c;
}

TEST(AnimationCurve, EvaluatesBetweenAndHoldsOutsideItsKeys) {
    struct Case {
        AnimationCurve curve;
        float time;
        float expected;
    };
    // The eased values follow 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. A curve
    // without keys evaluates to 0.
    const Case cases[] = {
        {AnimationCurve::Linear(0, 0, 1, 10), 0.5f, 5},
        {AnimationCurve::Linear(0, 0, 1, 10), -3, 0},
        {AnimationCurve::Linear(0, 0, 1, 10), 7, 10},
        {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},  // slow start: below the straight line
        {AnimationCurve::Constant(0, 2, 3), 1.3f, 3},
        {AnimationCurve(), 0.5f, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << "t = " << c.time;
}

TEST(AnimationCurve, ContentKeysWithoutTangentsAreSmooth) {
    std::vector<ContentError> errors;
    const AnimationCurve line = Read("[[0, 0], [2, 4]]", errors);
    EXPECT_NEAR(line.Evaluate(0.5f), 1, 1e-5f) << "two keys make a straight line";
    // The keys are out of order and in three forms. The key at time 1 gives no tangents, so its
    // slope comes from its neighbours: +1 before it and -1 after it balance to 0.
    const AnimationCurve mixed =
        Read(R"([{"time": 1, "value": 1}, [0, 0, 0, 0], {"time": 2, "value": 0, "inTangent": 0}])", errors);
    ASSERT_EQ(mixed.length(), 3);
    EXPECT_EQ(mixed.keys()[0].time, 0) << "keys come sorted by time";
    EXPECT_NEAR(mixed.keys()[1].outTangent, 0, 1e-6f) << "a peak between a rise and a fall is flat";
    EXPECT_NEAR(mixed.Evaluate(1), 1, 1e-6f);
    EXPECT_TRUE(errors.empty());

    // One mistake per text: an object where a list of keys belongs, a key without a value, an
    // unknown member, and a string as a value. Each must be reported exactly once.
    const char* bad[] = {R"({"time": 1})", R"([[0]])", R"([{"time": 0, "value": 1, "slope": 2}])", R"([[0, "a"]])"};
    for (const char* text : bad) {
        std::vector<ContentError> e;
        Read(text, e);
        EXPECT_EQ(e.size(), 1u) << text;
    }
}

}  // namespace
}  // namespace sk
