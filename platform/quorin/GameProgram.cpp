/*
 * Runs a small two-player game whose state lives in the caller's memory blocks, with its
 * multi-byte numbers stored big-endian. reset lays out a new game and draws it; each runFrame then
 * reloads the colours, turns the pads into button masks, moves players and comet unless the hold
 * flag is set, and redraws the whole picture. The random state sits in work memory as well, so the
 * same memories, ROM and pads lead to the same next frame.
 */
#include "platform/quorin/GameProgram.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/quorin/BigEndian.h"
#include "platform/quorin/MachineState.h"
#include "platform/quorin/Picture.h"
#include "platform/quorin/RomImage.h"

namespace quorin::program {

namespace {
// Work-memory layout (offsets from 0xFF0000).
constexpr size_t kHold = 0x0002;     // u8: Start pressed, the game stands still
constexpr size_t kRandom = 0x0008;   // u32: xorshift state
constexpr size_t kPlayers = 0x0010;  // two records of 16 bytes
constexpr size_t kPlayerSize = 16;
constexpr size_t kX = 0, kY = 2, kColour = 4, kShape = 5, kHalo = 6, kActive = 7, kPrevious = 8;
constexpr size_t kGem = 0x0030;    // x, y (u16)
constexpr size_t kComet = 0x0034;  // x, y (u16), dx, dy (i8)
constexpr size_t kGemsTaken = 0x003C;
// Bus addresses become offsets into their block: 0xFFBEF2 less 0xFF0000 gives 0xBEF2.
constexpr size_t kScore = kScoreAddress - state::kWorkBase;
constexpr size_t kBest = kBestScoreAddress - state::kBatteryBase;

constexpr int kTop = 16;     // below the score band
constexpr int kFloor = 232;  // the lamp band starts here
constexpr int kPlayerPixels = 16;
constexpr int kSmallPixels = 8;
constexpr int kStartX[2] = {40, 264};
constexpr int kStartY = 120;
// Bits 3, 4, 5 and 7, so 0xB8; buttonsOf strips them when the pad is not a six-button one.
constexpr uint16_t kSixButtonOnly = 1 << kButtonX | 1 << kButtonY | 1 << kButtonZ | 1 << kButtonMode;

uint8_t* player(const Memories& m, int p) {
    return m.work + kPlayers + p * kPlayerSize;
}

uint32_t nextRandom(const Memories& m) {
    uint32_t x = be::load32(m.work + kRandom);
    // Xorshift maps zero to zero, so a zero state would yield zeros from then on; a fixed non-zero
    // value gets it going.
    if (x == 0)
        x = 0x2545F491;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    be::store32(m.work + kRandom, x);
    return x;
}

void placeGem(const Memories& m) {
    be::store16(m.work + kGem, static_cast<uint16_t>(nextRandom(m) % (state::kWidth - kSmallPixels)));
    // The modulus is 232 - 16 - 8 = 208, so the top row runs from 16 to 223 and the gem stays
    // clear of both bands.
    be::store16(m.work + kGem + 2,
                static_cast<uint16_t>(kTop + nextRandom(m) % (kFloor - kTop - kSmallPixels)));
}

void sendHome(uint8_t* p, int index) {
    be::store16(p + kX, static_cast<uint16_t>(kStartX[index]));
    be::store16(p + kY, kStartY);
}

uint16_t buttonsOf(const KeyArray& keys, bool sixButton) {
    uint16_t mask = 0;
    // Stopping before kButtonRewind keeps the app's own key out of the game; bits 0 to 11 remain.
    for (int b = 0; b < kButtonRewind; ++b)
        if (keys[b])
            mask |= static_cast<uint16_t>(1 << b);
    return sixButton ? mask : static_cast<uint16_t>(mask & ~kSixButtonOnly);
}

bool overlaps(int ax, int ay, int as, int bx, int by, int bs) {
    // Edges that merely touch do not count: a 16-pixel square at 0 and another square at 16 do not
    // overlap.
    return ax < bx + bs && bx < ax + as && ay < by + bs && by < ay + as;
}

void movePlayer(const Memories& m, int index, uint16_t held, uint16_t pressed) {
    uint8_t* p = player(m, index);
    // Any held button brings an idle player into the game, and the flag then stays set until
    // reset.
    if (held)
        p[kActive] = 1;
    if (!p[kActive])
        return;
    // Shift binds tighter than &, so this tests the bit of A. The speed is read from ROM on each
    // call, so a patched byte counts from the next move.
    int speed = m.rom[(held & 1 << kButtonA) ? rom::kDashSpeed : rom::kPlayerSpeed];
    // Opposite directions held together cancel out to 0.
    int dx = ((held >> kButtonRight) & 1) - ((held >> kButtonLeft) & 1);
    int dy = ((held >> kButtonDown) & 1) - ((held >> kButtonUp) & 1);
    int x = std::clamp(be::load16(p + kX) + dx * speed, 0, state::kWidth - kPlayerPixels);
    int y = std::clamp(be::load16(p + kY) + dy * speed, kTop, kFloor - kPlayerPixels);
    be::store16(p + kX, static_cast<uint16_t>(x));
    be::store16(p + kY, static_cast<uint16_t>(y));
    // Uses the fresh presses, not the held buttons, so holding C steps the colour once instead of
    // every frame.
    if (pressed & 1 << kButtonC)
        p[kColour] = static_cast<uint8_t>((p[kColour] + 1) & 3);
    p[kHalo] = (held & 1 << kButtonB) ? 1 : 0;
    // With several shape buttons held, X wins over Y and Y over Z; with none, the shape falls back
    // to 0, the sprite.
    p[kShape] = (held & 1 << kButtonX) ? 1 : (held & 1 << kButtonY) ? 2 : (held & 1 << kButtonZ) ? 3 : 0;
}

SoundCue takeGem(const Memories& m, int index) {
    uint8_t* p = player(m, index);
    int gx = be::load16(m.work + kGem), gy = be::load16(m.work + kGem + 2);
    if (!p[kActive] || !overlaps(be::load16(p + kX), be::load16(p + kY), kPlayerPixels, gx, gy, kSmallPixels))
        return SoundCue::None;
    // The points in ROM are binary-coded decimal like the score, so both go through bcdAdd.
    uint32_t score = bcdAdd(be::load32(m.work + kScore), be::load16(m.rom.data() + rom::kGemPoints));
    be::store32(m.work + kScore, score);
    be::store16(m.work + kGemsTaken, static_cast<uint16_t>(be::load16(m.work + kGemsTaken) + 1));
    // Packed decimal digits sort like plain integers, so an ordinary comparison finds the higher
    // score.
    if (score > be::load32(m.battery + kBest))
        be::store32(m.battery + kBest, score);
    // The gem moves at once, so when both players stand on it player 1 scores, and player 2 is
    // then tested against the new place.
    placeGem(m);
    return SoundCue::Gem;
}

SoundCue moveComet(const Memories& m) {
    uint8_t* c = m.work + kComet;
    int speed = m.rom[rom::kCometSpeed];
    int dx = static_cast<int8_t>(c[4]), dy = static_cast<int8_t>(c[5]);
    int x = be::load16(c) + dx * speed, y = be::load16(c + 2) + dy * speed;
    // Position is worked out as int, so a step past the left edge shows up as negative before it
    // is stored unsigned. The comet is put back on the edge and its direction flipped: at y 223
    // moving down by 2, it reaches 225, is set to 224 and heads up.
    if (x < 0 || x > state::kWidth - kSmallPixels) {
        dx = -dx;
        x = std::clamp(x, 0, state::kWidth - kSmallPixels);
    }
    if (y < kTop || y > kFloor - kSmallPixels) {
        dy = -dy;
        y = std::clamp(y, kTop, kFloor - kSmallPixels);
    }
    be::store16(c, static_cast<uint16_t>(x));
    be::store16(c + 2, static_cast<uint16_t>(y));
    c[4] = static_cast<uint8_t>(dx);
    c[5] = static_cast<uint8_t>(dy);
    SoundCue cue = SoundCue::None;
    for (int i = 0; i < 2; ++i) {
        uint8_t* p = player(m, i);
        if (p[kActive] &&
            overlaps(be::load16(p + kX), be::load16(p + kY), kPlayerPixels, x, y, kSmallPixels)) {
            // No early exit: both players can be sent home in the same frame.
            sendHome(p, i);
            cue = SoundCue::Hit;
        }
    }
    return cue;
}

std::string bcdText(uint32_t value) {
    std::string text(8, '0');
    // Fills from the right, lowest digit first. A nibble above 9, which is not a decimal digit,
    // shows as 9.
    for (int i = 0; i < 8; ++i)
        text[7 - i] = static_cast<char>('0' + std::min<uint32_t>((value >> (4 * i)) & 15, 9));
    return text;
}

void drawPlayer(Picture& picture, const Memories& m, int index) {
    const uint8_t* p = player(m, index);
    if (!p[kActive])
        return;
    int x = be::load16(p + kX), y = be::load16(p + kY);
    // Player 2 is shifted by two places in the four colours, so equal colour values still look
    // different: 0 gives the first colour for player 1 and the third for player 2.
    uint8_t colour = static_cast<uint8_t>(rom::kColourPlayerFirst + ((p[kColour] + 2 * index) & 3));
    picture.fillRect(x + 2, y + 2, kPlayerPixels, kPlayerPixels, rom::kColourShadow);
    switch (p[kShape]) {
        case 1:
            picture.fillRect(x, y, kPlayerPixels, kPlayerPixels, colour);
            break;
        case 2:
            for (int row = 0; row < kPlayerPixels; ++row) {
                // Draws a diamond: half grows from 1 to 8 over rows 0 to 7, then shrinks from 8 to
                // 1, so the rows are 2 to 16 pixels wide.
                int half = row < 8 ? row + 1 : kPlayerPixels - row;
                picture.fillRect(x + 8 - half, y + row, 2 * half, 1, colour);
            }
            break;
        case 3:
            picture.fillRect(x + 6, y, 4, kPlayerPixels, colour);
            picture.fillRect(x, y + 6, kPlayerPixels, 4, colour);
            break;
        default:
            picture.drawMask(m.rom.data() + rom::kPlayerSprite, 2, kPlayerPixels, x, y, colour);
    }
    if (p[kHalo])
        picture.frameRect(x - 3, y - 3, kPlayerPixels + 6, kPlayerPixels + 6, rom::kColourBanner);
}

void drawLamps(Picture& picture, const Pads& pads) {
    for (int index = 0; index < 2; ++index) {
        uint16_t held = buttonsOf(pads.keys[index], pads.sixButton);
        for (int b = 0; b < kButtonRewind; ++b) {
            if (!pads.sixButton && (kSixButtonOnly & 1 << b))
                continue;
            uint8_t colour = (held & 1 << b) ? rom::kColourLampOn : rom::kColourLampOff;
            picture.fillRect(4 + index * 160 + b * 12, kFloor + 2, 8, 4, colour);
        }
    }
}

void draw(const Memories& m, const Pads& pads) {
    Picture picture(m.video);
    const uint8_t* font = m.rom.data() + rom::kFont;
    picture.clear(rom::kColourBackground);
    for (int y = kTop; y < kFloor; y += 16)
        for (int x = 8; x < state::kWidth; x += 16)
            picture.plot(x, y + 8, rom::kColourGrid);
    picture.fillRect(0, 0, state::kWidth, kTop, rom::kColourHudBand);
    picture.drawText(font, "SCORE " + bcdText(be::load32(m.work + kScore)), 8, 4, rom::kColourHudText);
    picture.drawText(font, "BEST " + bcdText(be::load32(m.battery + kBest)), 176, 4, rom::kColourHudText);
    std::string region(reinterpret_cast<const char*>(m.rom.data() + rom::kRegionOffset), 2);
    picture.drawText(font, region, 300, 4, rom::kColourHudText);
    picture.fillRect(0, kFloor, state::kWidth, state::kHeight - kFloor, rom::kColourFloor);
    drawLamps(picture, pads);

    picture.drawMask(m.rom.data() + rom::kGemSprite, 1, kSmallPixels, be::load16(m.work + kGem),
                     be::load16(m.work + kGem + 2), rom::kColourGem);
    picture.drawMask(m.rom.data() + rom::kCometSprite, 1, kSmallPixels, be::load16(m.work + kComet),
                     be::load16(m.work + kComet + 2), rom::kColourComet);
    drawPlayer(picture, m, 0);
    drawPlayer(picture, m, 1);
    if (m.work[kHold])
        picture.drawText(font, "PAUSE", 140, 116, rom::kColourBanner);
}

void loadColours(const Memories& m) {
    // ROM packs three bytes per colour while colour memory uses four, so entry 2 goes from offset
    // 6 to offset 8.
    for (size_t i = 0; i < rom::kPaletteColours; ++i) {
        std::memcpy(m.colours + i * 4, m.rom.data() + rom::kPalette + i * 3, 3);
        m.colours[i * 4 + 3] = 0;
    }
}
}  // namespace

// Adds digit by digit, carrying at ten: 0x19 + 0x03 gives 12 in the low digit, so 2 with a carry,
// and the result is 0x22. A carry out of the eighth digit pins the result at 99999999.
uint32_t bcdAdd(uint32_t a, uint32_t b) {
    uint32_t result = 0, carry = 0;
    for (int i = 0; i < 8; ++i) {
        uint32_t digit = ((a >> (4 * i)) & 15) + ((b >> (4 * i)) & 15) + carry;
        carry = digit > 9 ? 1 : 0;
        if (carry)
            digit -= 10;
        // Nibbles above 9 can leave more than 15 even after the subtraction; the mask keeps them
        // from spilling into the next digit.
        result |= (digit & 15) << (4 * i);
    }
    return carry ? 0x99999999u : result;
}

// Battery memory is left as it is, so clearing the best score is up to the caller. The random
// state must be seeded before placeGem draws from it.
void reset(const Memories& m) {
    std::memset(m.work, 0, state::kWorkSize);
    std::memset(m.video, 0, state::kVideoSize);
    be::store32(m.work + kRandom, be::load32(m.rom.data() + rom::kRandomSeed));
    for (int i = 0; i < 2; ++i) {
        sendHome(player(m, i), i);
        player(m, i)[kColour] = 0;
    }
    player(m, 0)[kActive] = 1;
    placeGem(m);
    be::store16(m.work + kComet, 160);
    be::store16(m.work + kComet + 2, 60);
    m.work[kComet + 4] = 1;
    m.work[kComet + 5] = 1;
    loadColours(m);
    draw(m, Pads{});
}

SoundCue runFrame(const Memories& m, const Pads& pads) {
    loadColours(m);
    SoundCue cue = SoundCue::None;
    uint16_t held[2], pressed[2];
    for (int i = 0; i < 2; ++i) {
        held[i] = buttonsOf(pads.keys[i], pads.sixButton);
        // Pressed means held now but not in the frame before. The previous mask is stored during a
        // hold too, so a button kept down across it does not count as a new press afterwards.
        pressed[i] = static_cast<uint16_t>(held[i] & ~be::load16(player(m, i) + kPrevious));
        be::store16(player(m, i) + kPrevious, held[i]);
    }
    // Only player 1's Start toggles the hold, and this runs outside the held branch so that the
    // same button can end it.
    if (pressed[0] & 1 << kButtonStart)
        m.work[kHold] ^= 1;
    if (!m.work[kHold]) {
        for (int i = 0; i < 2; ++i) {
            movePlayer(m, i, held[i], pressed[i]);
            if (takeGem(m, i) == SoundCue::Gem)
                cue = SoundCue::Gem;
        }
        // One cue leaves each frame, and a hit replaces a gem taken in the same frame.
        if (moveComet(m) == SoundCue::Hit)
            cue = SoundCue::Hit;
    }
    draw(m, pads);
    return cue;
}

}  // namespace quorin::program
