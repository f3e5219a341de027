// Connection kinds, their glyph indices and the prototype records the registry keeps for each kind.
#include "platform/Archive.h"
#include "registry/ConnectionKind.h"
#include "registry/ConnectionTypeRecord.h"
#include "registry/ConnectorGlyph.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ConnectionKind, GlyphIndexFromKindAndBack)
{
    struct Case {
        int kind;
        int glyph;
    };
    // Kind and glyph numbers agree up to 5. Glyph 6 is the second Poly glyph, so from kind 6 on
    // the glyph is one higher: 6 gives 7, 20 gives 21 and 43 gives 44.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{4, 4}, Case{5, 5}, Case{6, 7}, Case{20, 21}, Case{43, 44}}) {
        EXPECT_EQ(ConnectionKindToGlyphIndex(c.kind), c.glyph) << "kind " << c.kind;
        EXPECT_EQ(GlyphIndexToConnectionKind(c.glyph), c.kind) << "glyph " << c.glyph;
    }
    // Both Poly glyphs are kind 5.
    EXPECT_EQ(GlyphIndexToConnectionKind(6), 5);
}

TEST(ConnectionKind, EveryKindHasAnInputAndAnOutputPrototype)
{
    for (int kind = 1; kind <= 43; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const InputConnectionTypeRecord* in = GetInputPrototype(kind);
        const OutputConnectionTypeRecord* out = GetOutputPrototype(kind);
        // These ASSERTs guard the dereferences below; a missing prototype ends the whole test,
        // with the trace naming the kind.
        ASSERT_NE(in, nullptr);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(in->GetKind(), kind);
        EXPECT_EQ(out->GetKind(), kind);
        EXPECT_EQ(in->GetName(), "");
        EXPECT_EQ(out->GetName(), "");
        EXPECT_TRUE(in->m_furtherKinds.empty());
        ASSERT_NE(in->GetGlyph(), nullptr);
        ASSERT_NE(out->GetGlyph(), nullptr);
        // Poly is left out because its two directions use different glyphs, so the shared-glyph
        // check below does not hold for it. The next test covers it.
        if (kind == kKindPoly)
            continue;
        EXPECT_EQ(in->GetGlyph()->GetId(), ConnectionKindToGlyphIndex(kind));
        // Compares pointers: both directions refer to the same glyph object.
        EXPECT_EQ(out->GetGlyph(), in->GetGlyph());
        EXPECT_EQ(GetGlyphName(in->GetGlyph()->GetId()), GetGlyphName(ConnectionKindToGlyphIndex(kind)));
    }
}

TEST(ConnectionKind, PolyInputsAndOutputsHaveTheirOwnGlyphsOfOneName)
{
    EXPECT_EQ(GetInputPrototype(kKindPoly)->GetGlyph()->GetId(), 5);
    EXPECT_EQ(GetOutputPrototype(kKindPoly)->GetGlyph()->GetId(), 6);
    EXPECT_EQ(GetGlyphName(5), "Poly");
    EXPECT_EQ(GetGlyphName(6), "Poly");
}

TEST(ConnectionKind, PrototypeTablesHoldOnlyTheExistingKinds)
{
    // 44 is a valid glyph index but not a valid kind, since glyph 44 belongs to kind 43.
    for (int kind : {-1, 0, 44, 50, 99, 100, 1000}) {
        EXPECT_EQ(GetInputPrototype(kind), nullptr) << kind;
        EXPECT_EQ(GetOutputPrototype(kind), nullptr) << kind;
    }
}

TEST(ConnectionKind, AKindReadFromAFileMustExist)
{
    // A valid kind comes back unchanged, so the call can wrap a value as it is read. 1 and 43 are
    // the two ends of the range.
    EXPECT_EQ(CheckedConnectionKind(1, "Link"), 1);
    EXPECT_EQ(CheckedConnectionKind(43, "Link"), 43);
    for (int bad : {0, -1, 44, 99, 100, 0x7fffffff}) {
        // The exception is caught by hand, not with EXPECT_THROW, because its cause and text are
        // examined too. If nothing is thrown, ADD_FAILURE records it and the loop goes on to the
        // next value.
        try {
            CheckedConnectionKind(bad, "Module connector");
            ADD_FAILURE() << bad << " was accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badFormat);
            const std::string what = e.what();
            // The text has to name both what was being read, as passed by the caller, and the
            // offending number.
            EXPECT_NE(what.find("Module connector"), std::string::npos) << what;
            EXPECT_NE(what.find(std::to_string(bad)), std::string::npos) << what;
        }
    }
}

} // namespace
} // namespace korvane
