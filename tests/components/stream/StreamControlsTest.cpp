// ADSR Ctrl and Slider: what their lanes get at a compile, their pulls, dragging their handles with the engine's
// mouse capture, their stored bytes, resizing, and the pixels of their drawings.
#include "components/stream/Adsr.h"
#include "components/stream/CInstAdsrCtrl.h"
#include "components/stream/CInstSlider.h"
#include "assembler/CCode.h"
#include "assembler/CVar.h"
#include "drawing/MouseMessage.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "support/ArchiveBytes.h"
#include "support/AssembledProgram.h"
#include "support/Canvas.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace korvane {
namespace {

using test::Bytes;

constexpr float kZoom = 10.0f;

Bytes FloatBytes(std::initializer_list<float> values)
{
    Bytes bytes;
    for (float value : values) {
        std::uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    return bytes;
}

float MainCell(test::StreamSchematic& s, const CInstDynBase2& component, const char* name, int lane)
{
    float value;
    std::memcpy(&value,
                s.Synth().m_pMainProcess->GetDataBlock() + component.m_pCode->FindVar(name)->GetDataOffset() + 4 * lane,
                4);
    return value;
}

// A control placed at grid (10, 5) in a root module shown at zoom 10 with the view origin at (0, 0); the engine's
// capture hook records what the window would do.
template <class Control>
struct ControlRig {
    explicit ControlRig(int type) : control(schematic.Add<Control>(type))
    {
        control.SetPosition(10, 5, 0);
        root().SetZoom(kZoom);
        root().SetViewOrigin(0.0f, 0.0f);
        schematic.Synth().m_mouseCaptureHook = [this](bool capture) { captures.push_back(capture); };
    }
    CInstModule& root() { return *schematic.Synth().GetRootModule(); }
    // A mouse message at a point of the body (grid units from its top-left).
    void Mouse(int type, float bodyX, float bodyY)
    {
        MouseMessage message;
        message.m_type = type;
        message.m_x = 11 + bodyX;
        message.m_y = 6 + bodyY;
        const std::int32_t pixel[2] = {static_cast<std::int32_t>(kZoom * message.m_x),
                                       static_cast<std::int32_t>(kZoom * message.m_y)};
        message.m_pPixelPoint = pixel;
        control.OnMouse(message);
    }
    // A drag move to a point of the body, as pixels.
    void DragTo(float bodyX, float bodyY) { control.SetControlValue(0, kZoom * (11 + bodyX), kZoom * (6 + bodyY)); }

    // Declared first: the control's destructor may still release the capture through the hook.
    std::vector<bool> captures;
    test::StreamSchematic schematic;
    Control& control;
};

// ---- ADSR Ctrl: values ----

TEST(AdsrCtrlTest, ParametersBecomeSampleCountsAndPinValues)
{
    // n(p) with the single-precision 4.00004: exact 4.00004 would give 400000 at p = 1.
    EXPECT_EQ(1, AdsrCtrlSamples(0.0f));
    EXPECT_EQ(1261, AdsrCtrlSamples(0.5f));
    EXPECT_EQ(400001, AdsrCtrlSamples(1.0f));

    test::StreamSchematic s;
    auto& ctrl = s.Add<CInstAdsrCtrl>(50);
    struct Case {
        float p;
        int pin;
    };
    ctrl.m_attack = 0.0f;
    ctrl.m_decay = 1.0f;
    ctrl.m_release = 0.5f;
    ctrl.m_sustain = 0.3f;
    EXPECT_EQ(1, ctrl.R2L_GetInt(0, 0));
    EXPECT_EQ(100001, ctrl.R2L_GetInt(0, 1)); // (10000 - 1) x 10.001f + 1, again single precision
    EXPECT_EQ(991, ctrl.R2L_GetInt(0, 3));    // 99 x 10.001 + 1
    EXPECT_EQ(1, ctrl.R2L_GetInt(0, 2));
    EXPECT_EQ(1, ctrl.R2L_GetInt(0, 4));
    EXPECT_EQ(0.3f, ctrl.R2L_GetFloat(0, 2));
    EXPECT_EQ(0.0f, ctrl.R2L_GetFloat(0, 0));
    EXPECT_EQ("ADSR Ctrl", ctrl.GetDisplayName());
}

TEST(AdsrCtrlTest, ACompileInitialisesEveryLaneFromTheStoredParametersAndWatchesItsStage)
{
    test::StreamSchematic s;
    auto& ctrl = s.Add<CInstAdsrCtrl>(50);
    ctrl.m_attack = 0.5f;  // 1261 samples
    ctrl.m_decay = 1.0f;   // 400001
    ctrl.m_release = 0.0f; // 1
    ctrl.m_sustain = 0.25f;
    s.Output(ctrl, 0); // the engine initialises the four lanes of the output
    s.Compile();
    const long double sustain = 0.25f;
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(0.25f, MainCell(s, ctrl, "sustain", lane));
        EXPECT_EQ(static_cast<float>(4.0L * (1.0L / 1261)), MainCell(s, ctrl, "attack", lane));
        EXPECT_EQ(static_cast<float>(4.0L * (-(1.0L - sustain) / 400001)), MainCell(s, ctrl, "decay", lane));
        EXPECT_EQ(static_cast<float>(4.0L * -sustain), MainCell(s, ctrl, "release", lane));
        EXPECT_EQ(0.0f, MainCell(s, ctrl, "relSamples", lane)); // -(1 / 4) in whole numbers
        EXPECT_EQ(1, s.Synth().m_pMainProcess->GetReleaseRecordCount(lane)) << lane;
    }
}

// Without the clamp the tick that ends an attack of one sample outputs 4.0, and the decay starts from there.
TEST(AdsrCtrlTest, TheResultIsNotClampedToOne)
{
    test::StreamSchematic s;
    auto& ctrl = s.Add<CInstAdsrCtrl>(50);
    ctrl.m_attack = 0.0f;
    ctrl.m_decay = 0.5f;
    s.Output(ctrl, 0);
    s.Compile();
    const test::Channel out = s.Run(8).at(0);
    EXPECT_EQ(4.0f, *std::max_element(out.begin(), out.end()));
    EXPECT_GT(out.back(), 3.9f);
    EXPECT_EQ(std::string::npos, ctrl.m_text.find("minps"));
    EXPECT_EQ(AdsrProgramText(true, false), ctrl.m_text);
    EXPECT_NE(std::string::npos, AdsrProgramText(true).find("maxps xmm0,zero; minps xmm0,one;"));
}

// ---- ADSR Ctrl: dragging ----

TEST(AdsrCtrlTest, TheAttackHandleShiftsThePointsAfterItAndKeepsTheirLengths)
{
    ControlRig<CInstAdsrCtrl> rig(50);
    auto& ctrl = rig.control;
    rig.Mouse(MouseMessage::kLeftDown, 1.5f, 0.5f); // the attack handle is as tall as the drawing
    ASSERT_NE(nullptr, ctrl.GetCapturedHandle());
    EXPECT_EQ(1, ctrl.GetCapturedHandle()->m_tag);
    EXPECT_EQ(&ctrl, rig.schematic.Synth().m_pCaptureOwner);
    EXPECT_EQ(std::vector<bool>{true}, rig.captures);

    rig.Mouse(MouseMessage::kMoveCaptured, 0.6f, 3.0f); // attack point 0.05
    EXPECT_FLOAT_EQ(0.2f, ctrl.m_attack);
    EXPECT_FLOAT_EQ(0.5f, ctrl.m_decay);
    EXPECT_FLOAT_EQ(0.5f, ctrl.m_release);
    EXPECT_FLOAT_EQ(0.175f, ctrl.m_decayX);
    EXPECT_FLOAT_EQ(0.425f, ctrl.m_sustainEndX);
    EXPECT_FLOAT_EQ(0.55f, ctrl.m_releaseEndX);
    rig.DragTo(40.0f, 3.0f); // beyond its quarter: clamped
    EXPECT_FLOAT_EQ(1.0f, ctrl.m_attack);

    rig.Mouse(MouseMessage::kLeftUpCaptured, 0.0f, 0.0f);
    EXPECT_EQ(nullptr, ctrl.GetCapturedHandle());
    EXPECT_EQ(nullptr, rig.schematic.Synth().m_pCaptureOwner);
    EXPECT_EQ((std::vector<bool>{true, false}), rig.captures);
    // A move without a captured handle does nothing.
    rig.Mouse(MouseMessage::kMoveCaptured, 0.0f, 3.0f);
    EXPECT_FLOAT_EQ(1.0f, ctrl.m_attack);
}

TEST(AdsrCtrlTest, TheDecayHandleSetsDecayAndSustainAndTheReleaseHandleStaysAfterTheSustain)
{
    ControlRig<CInstAdsrCtrl> rig(50);
    auto& ctrl = rig.control;
    rig.Mouse(MouseMessage::kLeftDown, 3.0f, 3.5f);
    ASSERT_NE(nullptr, ctrl.GetCapturedHandle());
    EXPECT_EQ(2, ctrl.GetCapturedHandle()->m_tag);
    rig.DragTo(4.2f, 1.4f); // decay point 0.35, sustain y 0.2
    EXPECT_FLOAT_EQ(0.9f, ctrl.m_decay);
    EXPECT_FLOAT_EQ(0.8f, ctrl.m_sustain);
    EXPECT_FLOAT_EQ(0.6f, ctrl.m_sustainEndX);
    EXPECT_FLOAT_EQ(0.725f, ctrl.m_releaseEndX);
    rig.DragTo(-5.0f, 9.0f); // before the attack point and below the drawing
    EXPECT_FLOAT_EQ(0.0f, ctrl.m_decay);
    EXPECT_FLOAT_EQ(0.0f, ctrl.m_sustain);
    ctrl.OnMouseUp();

    rig.Mouse(MouseMessage::kLeftDown, 0.6f + 12 * ctrl.m_releaseEndX - 0.6f, 1.0f);
    ASSERT_NE(nullptr, ctrl.GetCapturedHandle());
    EXPECT_EQ(4, ctrl.GetCapturedHandle()->m_tag);
    rig.DragTo(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(0.0f, ctrl.m_release);
    EXPECT_FLOAT_EQ(ctrl.m_sustainEndX, ctrl.m_releaseEndX);
    ctrl.OnMouseUp();
    EXPECT_EQ((std::vector<bool>{true, false, true, false}), rig.captures);
}

// ---- Slider ----

TEST(SliderTest, ALaneTakesTheValueOnlyWhenItIsInitialised)
{
    test::StreamSchematic s;
    auto& slider = s.Add<CInstSlider>(71);
    test::AssembledProgram program(slider.m_text);
    program.Run();
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(1.0f, program.F("out0", lane)); // never initialised

    s.LaneOutputs(slider, 0);
    s.Compile();
    for (const test::Channel& lane : s.Run(2))
        EXPECT_EQ(0.5f, lane[1]);
    slider.m_value = 0.25f;
    EXPECT_EQ(0.5f, s.Run(1).at(3)[0]);
    s.Compile();
    EXPECT_EQ(0.25f, s.Run(1).at(3)[0]);
    EXPECT_EQ("Slider", slider.GetDisplayName());
}

TEST(SliderTest, DraggingTheHandleSetsTheValueWithinZeroAndOne)
{
    ControlRig<CInstSlider> rig(71);
    auto& slider = rig.control;
    rig.Mouse(MouseMessage::kLeftDown, 10.0f, 1.0f); // beside the handle (8.25 .. 9.75)
    EXPECT_EQ(nullptr, slider.GetCapturedHandle());
    EXPECT_FALSE(slider.HitHandle(10.0f, 1.0f));
    EXPECT_TRUE(slider.HitHandle(9.75f, 0.0f));

    rig.Mouse(MouseMessage::kLeftDown, 9.7f, 1.9f);
    ASSERT_NE(nullptr, slider.GetCapturedHandle());
    EXPECT_EQ(&slider, rig.schematic.Synth().m_pCaptureOwner);
    rig.DragTo(4.5f, 0.0f);
    EXPECT_FLOAT_EQ(0.25f, slider.m_value);
    rig.DragTo(-3.0f, 0.0f);
    EXPECT_EQ(0.0f, slider.m_value);
    rig.DragTo(30.0f, 0.0f);
    EXPECT_EQ(1.0f, slider.m_value);
    // The view's scroll origin counts: 30 pixels scrolled moves the point 3 units right.
    rig.root().SetViewOrigin(30.0f, 0.0f);
    rig.DragTo(0.6f, 0.0f);
    EXPECT_FLOAT_EQ(0.2f, slider.m_value);
    // The Slider ignores moves and releases in OnMouse: they come through SetControlValue and OnMouseUp.
    rig.Mouse(MouseMessage::kLeftUpCaptured, 0.0f, 0.0f);
    EXPECT_NE(nullptr, slider.GetCapturedHandle());
    slider.OnMouseUp();
    EXPECT_EQ(nullptr, slider.GetCapturedHandle());
    EXPECT_EQ(nullptr, rig.schematic.Synth().m_pCaptureOwner);
    EXPECT_EQ((std::vector<bool>{true, false}), rig.captures);
}

TEST(SliderTest, NoDragStartsWhileAnotherComponentHoldsTheCaptureOrTheEditorFlagIsSet)
{
    ControlRig<CInstSlider> rig(71);
    auto& other = rig.schematic.Add<CInstSlider>(71);
    rig.schematic.Synth().m_pCaptureOwner = &other;
    rig.Mouse(MouseMessage::kLeftDown, 9.0f, 1.0f);
    EXPECT_EQ(nullptr, rig.control.GetCapturedHandle());
    // Ending a drag it does not hold leaves the other's capture alone.
    rig.control.OnMouseUp();
    EXPECT_EQ(&other, rig.schematic.Synth().m_pCaptureOwner);
    rig.schematic.Synth().m_pCaptureOwner = nullptr;

    rig.root().m_editorFlag = 1;
    rig.Mouse(MouseMessage::kLeftDown, 9.0f, 1.0f);
    EXPECT_EQ(nullptr, rig.control.GetCapturedHandle());
    rig.root().m_editorFlag = 0;
    rig.Mouse(MouseMessage::kLeftDown, 9.0f, 1.0f);
    EXPECT_NE(nullptr, rig.control.GetCapturedHandle());
    EXPECT_TRUE(rig.captures == std::vector<bool>{true});
}

// A control deleted during its drag gives the capture back, so that the engine keeps no stale owner.
TEST(SliderTest, DeletingTheDraggedControlReleasesTheCapture)
{
    test::StreamSchematic s;
    std::vector<bool> captures;
    s.Synth().m_mouseCaptureHook = [&](bool capture) { captures.push_back(capture); };
    {
        CInstSlider slider(&s.Synth(), s.Synth().GetRootModule(), s.Synth().GetRootModule()->GetTypeRecord(), 0, 0);
        MouseMessage press;
        press.m_x = 10.0f;
        press.m_y = 2.0f;
        slider.OnMouse(press);
        ASSERT_EQ(&slider, s.Synth().m_pCaptureOwner);
    }
    EXPECT_EQ(nullptr, s.Synth().m_pCaptureOwner);
    EXPECT_EQ((std::vector<bool>{true, false}), captures);
}

// ---- Shared: stored bytes, size, screen rectangle ----

TEST(StreamControlsTest, StoredBytesAndLoading)
{
    test::StreamSchematic s;
    auto& ctrl = s.Add<CInstAdsrCtrl>(50);
    auto& slider = s.Add<CInstSlider>(71);
    EXPECT_EQ(FloatBytes({12.0f, 7.0f, 0.5f, 0.5f, 0.5f, 0.5f}), test::StoredBytes([&](CArchive& ar) {
                  ctrl.SaveData(ar);
              }));
    EXPECT_EQ(FloatBytes({18.0f, 2.0f, 0.5f}), test::StoredBytes([&](CArchive& ar) { slider.SaveData(ar); }));
    EXPECT_EQ(14, ctrl.m_outputs[0]->m_x);
    EXPECT_EQ(20, slider.m_outputs[0]->m_x);

    EXPECT_EQ(0u, test::ReadBytes(FloatBytes({20.0f, 9.0f, 0.2f, 0.4f, 0.75f, 1.0f}),
                                  [&](CArchive& ar) { ctrl.LoadData(ar, 0); }));
    EXPECT_EQ(20.0f, ctrl.GetWidth());
    EXPECT_EQ(9.0f, ctrl.GetHeight());
    EXPECT_EQ(22, ctrl.m_outputs[0]->m_x);
    EXPECT_FLOAT_EQ(0.05f, ctrl.m_attackX);
    EXPECT_FLOAT_EQ(0.15f, ctrl.m_decayX);
    EXPECT_FLOAT_EQ(0.4f, ctrl.m_sustainEndX);
    EXPECT_FLOAT_EQ(0.65f, ctrl.m_releaseEndX);
    EXPECT_FLOAT_EQ(0.25f, ctrl.m_sustainY);

    EXPECT_EQ(0u, test::ReadBytes(FloatBytes({10.0f, 3.0f, 0.75f}), [&](CArchive& ar) { slider.LoadData(ar, 0); }));
    EXPECT_EQ(0.75f, slider.m_value);
    EXPECT_EQ(12, slider.m_outputs[0]->m_x);
}

TEST(StreamControlsTest, ResizingAndTheScreenRectangle)
{
    test::StreamSchematic s;
    auto& ctrl = s.Add<CInstAdsrCtrl>(50);
    auto& slider = s.Add<CInstSlider>(71);
    ctrl.SetPosition(10, 5, 0);
    EXPECT_TRUE(ctrl.IsResizable());
    EXPECT_TRUE(slider.IsResizable());

    int left = 0, top = 0, width = 0, height = 0;
    ctrl.GetScreenRect(left, top, width, height, 2.0f);
    EXPECT_EQ((std::vector<int>{18, 10, 32, 18}), (std::vector<int>{left, top, width, height}));

    ctrl.SetSize(20.0f, 10.0f);
    EXPECT_EQ(16.0f, ctrl.GetWidth());
    EXPECT_EQ(8.0f, ctrl.GetHeight());
    EXPECT_EQ(18, ctrl.m_outputs[0]->m_x);

    slider.m_value = 0.3f;
    slider.SetSize(30.0f, 10.0f);
    EXPECT_EQ(26.0f, slider.GetWidth());
    EXPECT_EQ(2.0f, slider.GetHeight()); // the height stays
    EXPECT_EQ(28, slider.m_outputs[0]->m_x);
    EXPECT_EQ(0.3f, slider.m_value); // the value keeps its fraction
}

// ---- Drawing ----

TEST(StreamControlsTest, TheSliderBodyDrawsItsOutlineHandleAndLine)
{
    test::StreamSchematic s;
    auto& slider = s.Add<CInstSlider>(71);
    test::Canvas canvas(180, 20);
    slider.DrawControl(&canvas.G(), 0.0f, 0.0f, kZoom);
    canvas.Keep("slider-body");
    EXPECT_TRUE(test::Near(canvas.At(90, 10), 0xFFE4E432, 6));  // the line over the handle
    EXPECT_TRUE(test::Near(canvas.At(84, 10), 0xFF808000, 3));  // the handle, 0x80FFFF00 on black
    EXPECT_TRUE(test::Near(canvas.At(40, 2), 0xFF808080, 3));   // the outline
    EXPECT_TRUE(canvas.Uniform(20, 6, 40, 8, test::kBlack));    // the inside
    EXPECT_TRUE(canvas.Uniform(0, 0, 1, 1, test::kBlack));      // the bitmap's corner

    // On the schematic: the black face at the grid position, the body one unit in.
    slider.SetPosition(2, 2, 0);
    slider.m_value = 0.25f;
    test::Canvas schematic(260, 80);
    slider.Draw(&schematic.G(), kZoom, nullptr, nullptr);
    EXPECT_TRUE(test::Near(schematic.At(75, 40), 0xFFE4E432, 6)); // line and handle at 30 + 45
    EXPECT_TRUE(schematic.Uniform(22, 52, 150, 6, test::kBlack)); // the face below the body
    EXPECT_TRUE(schematic.Uniform(0, 0, 260, 15, test::kWhite));
}

TEST(StreamControlsTest, TheAdsrBodyDrawsTheEnvelopeAndItsHandles)
{
    test::StreamSchematic s;
    auto& ctrl = s.Add<CInstAdsrCtrl>(50);
    test::Canvas canvas(120, 70);
    ctrl.DrawControl(&canvas.G(), 0.0f, 0.0f, kZoom);
    canvas.Keep("adsr-body");
    EXPECT_TRUE(test::Near(canvas.At(45, 35), 0xFFC8C832, 6)); // the sustain line at half height
    EXPECT_TRUE(test::Near(canvas.At(78, 20), 0xFF808080, 3)); // the release handle, as tall as the drawing
    EXPECT_TRUE(test::Near(canvas.At(15, 60), 0xFF808080, 3)); // the attack handle
    EXPECT_TRUE(test::Near(canvas.At(25, 40), 0xFF808080, 3)); // the decay handle below the sustain line
    EXPECT_TRUE(canvas.Uniform(90, 8, 20, 20, test::kBlack));
}

} // namespace
} // namespace korvane
