// The impacts of the fight: what the hands tell their listeners, and the
// sparks, flashes, shake and dust drawn from it, which leave the fight
// exactly as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "scene_world.h"
#include "match/fight_hash.h"
#include "platform/assets.h"
#include "platform/hash.h"
#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "presentation/art/art.h"
#include "presentation/impact.h"

namespace topple::testing {
namespace {

ImpactEffects& Effects(const SceneWorld& w) { return w.Of<ImpactEffects>("Impact"); }

// Every hit and fall the two hands of a scene report, with the frame.
struct Recorder : HandListener {
    struct Hit {
        Seat seat;
        HandHit hit;
        uint64_t frame;
    };
    struct Fall {
        Seat seat;
        HandFall fall;
        uint64_t frame;
    };
    const Engine* engine = nullptr;
    std::vector<Hit> hits;
    std::vector<Fall> falls;
    void Struck(const HandCore& hand, const HandHit& hit) override {
        hits.push_back({hand.seat(), hit, engine->time.frameCount});
    }
    void LeftPedestal(const HandCore& hand, const HandFall& fall) override {
        falls.push_back({hand.seat(), fall, engine->time.frameCount});
    }
    template <class World>
    void Listen(World& w) {
        engine = w.engine.get();
        w.P().AddListener(*this);
        w.E().AddListener(*this);
    }
};

// The human's arm in its swing pose: its glove lies on the computer's
// resting glove, so the boxes touch in the next frame.
void ReachOver(FightWorld& w) {
    w.Obj("PZyouwan").SetAngle(85);
    w.Obj("PZenwan").SetAngle(90);
    w.Obj("Phand").SetAngle(180);
}

// The fight as the story's scene starts it, the computer passive.
void Ready(FightWorld& w) {
    w.LoadAndFight();
    w.Passive();
}

// A contact of the human's glove on the computer's: an ordinary hit on
// both, or (counter) the computer open after its dodge while the human's
// swing is active. Runs until the frame of the contact.
void Exchange(FightWorld& w, bool counter) {
    if (counter) {
        w.E().PushAvoidBtn();
        ReachOver(w);
        w.Frames(24);
        Shared().PlayerHand.attacking = true;
    } else {
        ReachOver(w);
    }
    for (int guard = 0; guard < 30 && !w.E().damaging(); ++guard) w.Frames(1);
    ASSERT_TRUE(w.E().damaging());
}

float Distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// --- What the hands report ------------------------------------------------------

TEST(ImpactEvents, AContactReachesEachHandOnceWithItsKindItsPushAndWhereTheGlovesMeet) {
    for (bool counter : {false, true}) {
        SCOPED_TRACE(counter ? "counter" : "ordinary");
        FightWorld w;
        Ready(w);
        Recorder rec;
        rec.Listen(w);
        Exchange(w, counter);
        const Vec3 pGlove = w.Obj("Phand").Position(), eGlove = w.Obj("Ehand").Position();
        // The pushes as the bodies take them, once their tweens have run.
        const float pAt = w.PBody().LocalAngle(), eAt = w.EBody().LocalAngle();
        const int pFrames = static_cast<int>(std::lround(w.P().tuning().colBodySpeed * 60));
        const int eFrames = static_cast<int>(std::lround(w.E().tuning().colBodySpeed * 60));
        float pushed[2] = {};
        for (int f = 1; f <= 60; ++f) {  // the recoils run their course: nothing more is reported
            w.Frames(1);
            if (f == pFrames) pushed[0] = ShortestDelta(pAt, w.PBody().LocalAngle());
            if (f == eFrames) pushed[1] = -ShortestDelta(eAt, w.EBody().LocalAngle());
        }
        ASSERT_EQ(rec.hits.size(), 2u);
        const Recorder::Hit& a = rec.hits[0];
        const Recorder::Hit& b = rec.hits[1];
        EXPECT_NE(a.seat, b.seat) << "one report for each hand";
        EXPECT_EQ(a.frame, b.frame) << "both in the frame of the contact";
        for (const Recorder::Hit& h : rec.hits) {
            const int seat = SeatIndex(h.seat);
            EXPECT_EQ(h.hit.counter, counter && h.seat == Seat::Right) << seat;
            EXPECT_NEAR(h.hit.push, pushed[seat], 1e-3) << seat;
            // Where the gloves meet: between the two wrists, within a glove.
            EXPECT_LT(Distance(h.hit.contact, pGlove), 0.5f) << seat;
            EXPECT_LT(Distance(h.hit.contact, eGlove), 0.5f) << seat;
        }
        EXPECT_FLOAT_EQ(a.hit.contact.x, b.hit.contact.x);
        EXPECT_FLOAT_EQ(a.hit.contact.y, b.hit.contact.y);
        EXPECT_TRUE(rec.falls.empty());
        EXPECT_EQ(Effects(w).sparks(), 1) << "one spark for the one contact";
    }
}

// A fallen fighter leaves its pedestal half a second into its fall, well
// before the round's banner (1.5 s after the fall starts): one report, of
// that hand, with its side and the pedestal top it stood on, and a thud.
TEST(ImpactEvents, AToppleIsReportedOnceAsTheBodyLeavesItsPedestalWithAThud) {
    struct Case {
        const char* name;
        float tilt;  // the human's body angle, past a limit
        int dir;
    } cases[] = {{"pushed over backwards", 36.f, 0}, {"leaning too far in", 320.f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FightWorld w;
        Ready(w);
        Recorder rec;
        rec.Listen(w);
        const Vec3 pedestalTop = w.Obj("PFoot").Position();
        w.PBody().SetLocalAngle(c.tilt);
        w.engine->audio.TakePlayed();
        const uint64_t start = w.engine->time.frameCount;
        int toppledAt = -1, bannerAt = -1, thudAt = -1;
        for (int f = 1; f <= 150; ++f) {
            w.Frames(1);
            if (toppledAt < 0 && w.P().toppled()) toppledAt = f;
            if (bannerAt < 0 && w.Obj("P2WinnerText").activeSelf()) bannerAt = f;
            for (const std::string& clip : w.engine->audio.TakePlayed())
                if (clip == "thud") {
                    EXPECT_LT(thudAt, 0) << "one thud";
                    thudAt = f;
                }
        }
        ASSERT_EQ(rec.falls.size(), 1u);
        const Recorder::Fall& fall = rec.falls[0];
        EXPECT_EQ(fall.seat, Seat::Left);
        EXPECT_EQ(fall.fall.dir, c.dir);
        EXPECT_FLOAT_EQ(fall.fall.at.x, pedestalTop.x);
        EXPECT_FLOAT_EQ(fall.fall.at.y, pedestalTop.y);
        EXPECT_FLOAT_EQ(fall.fall.upright, 0.f);
        const int leftAt = static_cast<int>(fall.frame - start);
        EXPECT_EQ(leftAt, toppledAt + 30) << "0.5 s into the fall";
        EXPECT_GT(bannerAt, leftAt) << "before the round's banner";
        // The dust and the thud come with the next frame's effects.
        EXPECT_EQ(thudAt, leftAt + 1);
        EXPECT_TRUE(rec.hits.empty());
    }
}

// --- The fight stays as it is ---------------------------------------------------------

enum class Effect { On, Off, ReducedMotion };

// Sets the effects of the scene as `mode` says, before each frame (each
// round's scene has an effects object of its own).
void Apply(SceneWorld& w, Effect mode) {
    w.engine->reduceMotion = mode == Effect::ReducedMotion;
    if (GameObject* o = w.engine->Find("Impact")) o->GetBehaviour<ImpactEffects>()->enabled = mode != Effect::Off;
}

// What a whole bout showed of its effects, and the fight's checksum over it.
struct Shown {
    uint64_t hash = 0;
    int effectFrames = 0;  // frames with a piece, a shake or a flash under way
    int shakeFrames = 0;   // frames drawn with the camera moved
    int flashFrames = 0;   // frames drawn with a body whitened
};

template <class World>
bool Whitened(const World& w) {
    return w.PBody().sprite->whiten > 0 || w.EBody().sprite->whiten > 0;
}

// A story bout of the hardest computer against a busy human, or a two-player
// bout, to its end, both seats pressing in a fixed rhythm.
template <class World>
Shown PlayBout(Effect mode, bool versus) {
    World w({.seed = 3});
    Shared().EnemyHand.Difficulty = 5;
    w.Load();
    const char* p1[] = {versus ? "P1AtkBtn" : "AtkBtn", versus ? "P1AvoidBtn" : "AvoidBtn"};
    Fnv1a folded;
    Shown s;
    for (int f = 1; f <= 60 * 60 * 4; ++f) {
        Apply(w, mode);
        if (f % 23 == 0) w.Press(p1[f % 3 == 0]);
        if (versus && f % 31 == 0) w.Press(f % 4 == 0 ? "P2AvoidBtn" : "P2AtkBtn");
        w.Frames(1);
        folded.U64(FightHash(*w.engine, w.P(), w.E()));
        folded.U64(SessionChecksum(*w.engine));
        if (GameObject* o = w.engine->Find("Impact")) s.effectFrames += !o->GetBehaviour<ImpactEffects>()->Idle();
        s.shakeFrames += !(w.engine->cameraOffset == Vec2{});
        s.flashFrames += Whitened(w);
        const int wins = versus ? 3 : 2;
        if (Shared().Main.player1Point == wins || Shared().Main.player2Point == wins ||
            Shared().VSMain.player1Point == wins || Shared().VSMain.player2Point == wins)
            break;
    }
    s.hash = folded.value();
    return s;
}

TEST(ImpactEffects, TheFightIsTheSameWithEffectsOnOffAndWithReduceMotion) {
    for (bool versus : {false, true}) {
        SCOPED_TRACE(versus ? "two-player bout" : "story bout");
        Shown shown[3];
        for (Effect mode : {Effect::On, Effect::Off, Effect::ReducedMotion}) {
            shown[static_cast<int>(mode)] = versus ? PlayBout<VersusWorld>(mode, true) : PlayBout<FightWorld>(mode, false);
        }
        const Shown& on = shown[0];
        const Shown& off = shown[1];
        const Shown& reduced = shown[2];
        EXPECT_EQ(on.hash, off.hash);
        EXPECT_EQ(reduced.hash, off.hash);
        // And the bout had its effects to show.
        EXPECT_GT(on.effectFrames, 0);
        EXPECT_GT(on.shakeFrames, 0);
        EXPECT_GT(on.flashFrames, 0);
        EXPECT_EQ(off.effectFrames + off.shakeFrames + off.flashFrames, 0);
        EXPECT_GT(reduced.effectFrames, 0);
        EXPECT_EQ(reduced.shakeFrames, 0);
        EXPECT_EQ(reduced.flashFrames, 0);
    }
}

// The rig parts of both fighters, as the fight moves them.
struct RigPart {
    Vec3 position, scale;
    float angle;
    bool operator==(const RigPart&) const = default;
};

// A frame as it was drawn.
struct Frame {
    DrawList list;
    size_t worldItems = 0;  // the list's first items are the world's
    std::vector<RigPart> rig;
    Vec2 cameraOffset;
    bool idle = true;  // no effect under way
};

// Runs a fight world frame by frame once `setUp` has (with the effects
// applied as soon as its scene is loaded), `act` before each frame, keeping
// each frame as drawn. Worlds share the game's class-wide values, so each
// runs on its own.
std::vector<Frame> Film(Effect mode, const std::function<void(FightWorld&, Effect)>& setUp,
                        const std::function<void(FightWorld&, int)>& act, int frames) {
    FightWorld w({.seed = 5});
    setUp(w, mode);
    std::vector<Frame> film;
    for (int f = 1; f <= frames; ++f) {
        Apply(w, mode);
        act(w, f);
        w.Frames(1);
        Frame shot;
        shot.list = w.engine->BuildDrawList();
        for (const GameObject* o : w.engine->AllObjects())
            shot.worldItems += !o->ui && o->sprite && !o->destroyed && o->ActiveInHierarchy();
        for (const char* name : {"Player", "PFoot", "PBody", "PZyouwan", "PZenwan", "Phand", "Enemy", "EFoot",
                                 "EBody", "EZyouwan", "EZenwan", "Ehand"}) {
            const GameObject& o = w.Obj(name);
            shot.rig.push_back({o.localPosition, o.localScale, o.LocalAngle()});
        }
        shot.cameraOffset = w.engine->cameraOffset;
        shot.idle = Effects(w).Idle();
        film.push_back(std::move(shot));
    }
    return film;
}

bool SameList(const DrawList& a, const DrawList& b) {
    return a.items.size() == b.items.size() && std::equal(a.items.begin(), a.items.end(), b.items.begin(), SameDrawItem);
}

TEST(ImpactShake, MovesWhatTheCameraDrawsAndNeverTheFightersRigs) {
    float largest[2] = {};
    for (bool counter : {false, true}) {
        SCOPED_TRACE(counter ? "counter" : "ordinary");
        const auto setUp = [counter](FightWorld& w, Effect mode) {
            Ready(w);
            Apply(w, mode);
            Exchange(w, counter);
        };
        const auto none = [](FightWorld&, int) {};
        const std::vector<Frame> shaken = Film(Effect::On, setUp, none, 40);
        const std::vector<Frame> still = Film(Effect::Off, setUp, none, 40);
        float most = 0;
        int shakeFrames = 0;
        for (size_t f = 0; f < shaken.size(); ++f) {
            const Frame& a = shaken[f];
            const Frame& b = still[f];
            const Vec2 off = a.cameraOffset;
            most = std::max(most, std::hypot(off.x, off.y));
            shakeFrames += !(off == Vec2{});
            EXPECT_TRUE(b.cameraOffset == Vec2{});
            EXPECT_EQ(a.rig, b.rig) << f;
            // The world's items, but the effects' own pieces, moved by the
            // offset and by nothing else (the flash is another test's); the
            // backdrop, at the back, as it is.
            std::vector<const DrawItem*> world;
            for (size_t i = 0; i < a.worldItems; ++i)
                if (a.list.items[i].sprite.rfind("impact_", 0) != 0) world.push_back(&a.list.items[i]);
            ASSERT_EQ(world.size(), b.worldItems) << f;
            ASSERT_EQ(world[0]->sprite, "stage_bg");
            EXPECT_TRUE(SameDrawItem(*world[0], b.list.items[0])) << f;
            for (size_t i = 1; i < world.size(); ++i) {
                DrawItem moved = b.list.items[i];
                moved.xf.tx += off.x;
                moved.xf.ty += off.y;
                moved.whiten = world[i]->whiten;
                EXPECT_TRUE(SameDrawItem(*world[i], moved)) << f << " " << moved.sprite;
            }
            // The screen's texts and buttons stay where they are.
            const size_t ui = b.list.items.size() - b.worldItems;
            ASSERT_EQ(a.list.items.size() - a.worldItems, ui);
            for (size_t i = 0; i < ui; ++i)
                EXPECT_TRUE(SameDrawItem(a.list.items[a.worldItems + i], b.list.items[b.worldItems + i])) << f;
        }
        // A few canvas units for a fraction of a second (from the frame
        // after the contact's), and then exactly back.
        largest[counter] = most;
        EXPECT_GE(most, 2.f);
        EXPECT_LE(most, 9.f);
        EXPECT_GE(shakeFrames, 10);
        EXPECT_LE(shakeFrames, 24);
        EXPECT_TRUE(shaken.back().cameraOffset == Vec2{});
    }
    EXPECT_GT(largest[1], largest[0] * 1.2f) << "a counter's bigger push shakes more";
}

// The backdrop, the largest picture of a scene, stays still under a shake:
// every shaken frame starts from the backdrop the renderer keeps, instead of
// drawing it again.
TEST(ImpactShake, LeavesTheKeptBackdropAsItWasDrawn) {
    RegisterGameArt();
    std::string error;
    ASSERT_TRUE(FontLibrary::Get().LoadFromAssets(FindAssetsDir(nullptr, TOPPLE_SOURCE_DIR), &error)) << error;
    const auto setUp = [](FightWorld& w, Effect mode) {
        Ready(w);
        Apply(w, mode);
    };
    const auto hit = [](FightWorld& w, int f) {
        if (f == 30) ReachOver(w);
    };
    const std::vector<Frame> film = Film(Effect::On, setUp, hit, 90);
    const int w = 360, h = 640;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        Renderer renderer(sdl);
        renderer.SetOutputFormat(SDL_PIXELFORMAT_ARGB8888);
        int shaken = 0, withoutBackdrop = 0;
        for (const Frame& frame : film) {
            renderer.Draw(frame.list, w, h);
            if (frame.cameraOffset == Vec2{}) continue;
            ++shaken;
            withoutBackdrop += !renderer.stats().baseLayer;
        }
        EXPECT_GE(shaken, 10);
        EXPECT_EQ(withoutBackdrop, 0) << "shaken frames drawn without the kept backdrop";
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST(ImpactEffects, AFrameWithoutAnEffectDrawsExactlyWhatItWouldWithout) {
    const auto setUp = [](FightWorld& w, Effect) {
        Shared().EnemyHand.Difficulty = 5;
        w.Load();
    };
    const auto presses = [](FightWorld& w, int f) {
        if (f % 29 == 0) w.Press(f % 3 ? "AtkBtn" : "AvoidBtn");
    };
    const std::vector<Frame> with = Film(Effect::On, setUp, presses, 60 * 20);
    const std::vector<Frame> without = Film(Effect::Off, setUp, presses, 60 * 20);
    int idle = 0, drawn = 0;
    for (size_t f = 0; f < with.size(); ++f) {
        if (!with[f].idle) {
            drawn += !SameList(with[f].list, without[f].list);
            continue;
        }
        ++idle;
        EXPECT_TRUE(SameList(with[f].list, without[f].list)) << "frame " << f;
    }
    EXPECT_GT(drawn, 30) << "frames that showed an effect";
    EXPECT_GT(idle, drawn) << "frames that showed none";
}

TEST(ImpactReduceMotion, NoShakeNoFlashAndFewerSlowerPieces) {
    struct Case {
        const char* name;
        std::function<void(FightWorld&)> act;
        bool flashes;
    } cases[] = {
        {"hit", [](FightWorld& w) { Exchange(w, false); }, true},
        {"counter", [](FightWorld& w) { Exchange(w, true); }, true},
        {"topple", [](FightWorld& w) { w.PBody().SetLocalAngle(36); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Seen {
            float shake = 0, whiten = 0, speed = 0;
            size_t pieces = 0;
        } seen[2];
        for (bool reduced : {false, true}) {
            FightWorld w;
            Ready(w);
            Apply(w, reduced ? Effect::ReducedMotion : Effect::On);
            c.act(w);
            Seen& s = seen[reduced];
            for (int f = 0; f < 90; ++f) {
                w.Frames(1);
                const Vec2 off = w.engine->cameraOffset;
                s.shake = std::max(s.shake, std::hypot(off.x, off.y));
                for (const char* part : {"PBody", "PZyouwan", "EBody", "Ehand"})
                    s.whiten = std::max(s.whiten, w.Obj(part).sprite->whiten);
                const std::vector<ImpactEffects::Piece>& pieces = Effects(w).pieces();
                s.pieces = std::max(s.pieces, pieces.size());
                for (const ImpactEffects::Piece& p : pieces)
                    s.speed = std::max(s.speed, std::hypot(p.velocity.x, p.velocity.y));
            }
        }
        EXPECT_GT(seen[0].shake, 0.f);
        EXPECT_EQ(seen[1].shake, 0.f);
        EXPECT_EQ(seen[0].whiten > 0, c.flashes);
        EXPECT_EQ(seen[1].whiten, 0.f);
        EXPECT_GT(seen[1].pieces, 0u);
        EXPECT_LE(seen[1].pieces, 4u) << "a few";
        EXPECT_LT(seen[1].pieces, seen[0].pieces);
        EXPECT_LT(seen[1].speed, seen[0].speed * 0.5f) << "slow";
    }
}

// Two players mashing both buttons every frame, with fighters whose
// recoils let their gloves meet again within a third of a second: each
// body's flashes start at least 20 frames apart, though hits come sooner.
TEST(ImpactFlash, NoBodyStartsTwoFlashesWithinAThirdOfASecondUnderMashedPresses) {
    VersusWorld w({.seed = 40});
    Shared().PlayerSelect.selectedP1Num = 3;
    Shared().PlayerSelect.selectedP2Num = 0;
    w.LoadAndFight();
    Recorder rec;
    rec.Listen(w);
    std::vector<int> starts[2];
    float was[2] = {0, 0};
    const uint64_t loads = w.engine->sceneLoads();
    for (int f = 0; f < 60 * 25 && w.engine->sceneLoads() == loads; ++f) {
        w.Press(f % 2 ? "P1AtkBtn" : "P1AvoidBtn");
        w.Press((f / 2) % 3 ? "P2AtkBtn" : "P2AvoidBtn");
        w.Frames(1);
        const float now[2] = {w.PBody().sprite->whiten, w.EBody().sprite->whiten};
        for (int seat = 0; seat < 2; ++seat) {
            if (now[seat] > was[seat]) starts[seat].push_back(f);
            was[seat] = now[seat];
        }
    }
    // Hits sooner than the limit, on either body.
    int soonest = 1 << 30;
    for (size_t i = 1; i < rec.hits.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (rec.hits[k].seat == rec.hits[i].seat)
                soonest = std::min(soonest, static_cast<int>(rec.hits[i].frame - rec.hits[k].frame));
    ASSERT_LT(soonest, ImpactEffects::kFlashGapFrames);
    for (int seat = 0; seat < 2; ++seat) {
        SCOPED_TRACE(seat);
        EXPECT_GE(starts[seat].size(), 3u);
        for (size_t i = 1; i < starts[seat].size(); ++i)
            EXPECT_GE(starts[seat][i] - starts[seat][i - 1], 20) << "flash " << i;
    }
}

}  // namespace
}  // namespace topple::testing
