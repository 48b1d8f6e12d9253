// EnimyGenScript: the level arithmetic (points per level, stone lives and kinds).
#include "engine/core/Engine.h"
#include "engine/store/SavedStore.h"
#include "interface/NumberText.h"
#include "interface/SavedKeys.h"
#include "play/EnimyGenScript.h"
#include "play/ProcessBarScript.h"

namespace numbers = px::numbers;

// Picks the growth rule by level range and applies it to the stored base. With B = 50, level 3
// takes two steps of 40 percent: 50, 70, 98. All random parts come in as arguments, so equal
// inputs give equal results.
int EnimyGenScript::levelPoints(int L, int B, int multiplierDraw, int highDraw) {
    // 32-bit arithmetic as the levels were tuned; each step x += x * k / 100 truncates.
    int x = B;
    if (L <= 1) return 50;
    if (L <= 15) {
        for (int i = 0; i < L - 1; ++i) x += x * 40 / 100;
    } else if (L <= 85) {
        // The floor gives the range a minimum start when the stored base is low. Level 16 from
        // 5550 adds 277, the truncated 5 percent, and yields 5827.
        if (x < 5550) x = 5550;
        for (int i = 0; i < L - 15; ++i) x += x * 5 / 100;
    } else if (L <= 110) {
        if (x <= 168999) x = 169000;
        for (int i = 0; i < L - 85; ++i) x += x * 5 / 100;
        x += 1000 * multiplierDraw;
    } else {
        // levelUp() stores a new base after every level from 110 on, so there is no loop here,
        // just one random addition.
        if (x <= 582999) x = 583000;
        x += 10000 * highDraw;
    }
    return x;
}

void EnimyGenScript::targetPointCaculation() {
    px::SavedStore& store = engine().require<px::SavedStore>("EnimyGenScript");
    int L = keys::readWhole32(store, keys::Current_Level, log());
    getlevel = L;
    // The base is read leniently: unreadable text counts as 0.
    int B = numbers::parseWholeNumber32(keys::get(store, keys::thisLevel_Point)).value_or(0);
    int multiplier = 0, high = 0;
    if (L > 85 && L <= 110)
        multiplier = rend_multiplayer[static_cast<std::size_t>(
            random().range(0, static_cast<int>(rend_multiplayer.size())))];
    if (L > 110) high = random().range(3, 11);
    level_point = levelPoints(L, B, multiplier, high);
    // Level 1 ignores the base and resets it, so level 2 starts from 50 and comes to 70.
    if (L <= 1) keys::set(store, keys::thisLevel_Point, "50");
    genrated_point = 0;
    RendomStone_life();
}

void EnimyGenScript::RendomStone_life() {
    const int P = level_point;
    const int n = random().range(8, 12);
    stone_life_ary.assign(static_cast<std::size_t>(n), 0);
    stoneTo_gen.fill(0);
    // Life is dealt out around the average. With 50 points and 10 stones avg is 5 and half is 2,
    // so early draws run from 2 up to 5.
    const int avg = P / n;
    const int half = avg / 2;
    int S = 0;
    for (int i = 0; i < n - 1; ++i) {
        int b;
        // Draws above the average are thrown back; the bounded loop keeps a degenerate range safe.
        int tries = 0;
        do {
            b = random().range(half, (P - S) / 2);
        } while (b > avg && ++tries < 10000);
        if (b > avg) b = avg;
        // S adds the draw before it is rounded down to even, so a 5 is stored as 4 but still uses
        // up 5 points. As no draw exceeds avg, the last stone is left with at least avg.
        S += b;
        stone_life_ary[static_cast<std::size_t>(i)] = b <= 0 ? 1 : (b % 2 == 0 ? b : b - 1);
    }
    stone_life_ary[static_cast<std::size_t>(n - 1)] = P - S;

    const int kinds = static_cast<int>(stone.size());
    for (int i = 0; i < n; ++i) {
        int k = kinds > 0 ? random().range(0, kinds) : 0;
        stoneTo_gen[static_cast<std::size_t>(i)] = k;
        int& life = stone_life_ary[static_cast<std::size_t>(i)];
        if (k != 0) {
            Temp_target += life;
        } else if (life >= 2) {
            // A big stone gets half the life because its split children must be shot too. Life 10
            // becomes 5, then two children of 2, which makes 9 points in all: 2 * 5 less 1 for the
            // odd half.
            int v = life / 2;
            life = v;
            Temp_target += 2 * v - (v % 2 != 0 ? 1 : 0);
        }
    }
    if (processBarScript) processBarScript->MaxXp = static_cast<float>(Temp_target);
    // Only levelUp() leaves 0 here, so the first level starts without the dialog. Setting 1 holds
    // back releases in update() until Continue is pressed.
    if (leveComplateDialogActive == 0) {
        leveComplateDialogActive = 1;
        log().info("Level Complate");
        if (px::SceneObject* dialog = leveComplateDialog.get()) dialog->setActive(true);
    }
}
