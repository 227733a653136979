/*
 * Keeps a counter's value, lifetime earnings and pending pay in memory, in the store and on
 * screen, and flies coins into it. CollectResource starts one routine per coin; each reserves its
 * share as pending pay, and on arrival Land moves that share into the value. Landings are written
 * later, through the coin ledger, while Credit writes at once. Value and pending pay have to reach
 * the store together after a landing, because loading credits whatever pending pay no live flight
 * accounts for.
 */
#include "game/coins/VLResource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/Waits.h"
#include "engine/World.h"
#include "game/audio/VLHaptics.h"
#include "game/coins/Saturating.h"
#include "game/coins/VLCoinLedger.h"
#include "game/flow/VLLevelManager.h"
#include "game/shell/VLSettings.h"

namespace Velloren {

namespace {

// The amount after adding `amount`: a loss stops at 0, a cap holds.
int AmountAfter(int value, int amount, int valueMax) {
    // Summed in 64 bits so that two large ints cannot overflow before the limits apply. With a cap
    // of 100, 90 + 20 gives 100; 30 - 50 gives 0. A valueMax of 0 or less means no cap.
    int64_t sum = int64_t{value} + amount;
    if (amount < 0) sum = std::max<int64_t>(sum, 0);
    if (valueMax > 0) sum = std::clamp<int64_t>(sum, 0, valueMax);
    return Saturating::Clamp(sum);
}

float DistanceXY(engine::Vec3 a, engine::Vec3 b) { return (a.xy() - b.xy()).Length(); }

}  // namespace

void VLResource::OnFirstFrame() {
    audioSource = world().FindComponent<engine::AudioSource>();
    LoadResource();
}

void VLResource::LoadResource() {
    // Set before Credit is called below, since Credit calls EnsureLoaded and would otherwise
    // re-enter this load without end.
    loaded_ = true;
    value = store().GetInt(resourceCode, value);
    TotalEarned = store().GetInt(TotalKey(), TotalEarned);
    // Pay stored for coins that no live flight of this counter will land: a run that ended
    // without landing them.
    int unlanded = Saturating::Clamp(int64_t{store().GetInt(PendingKey(), pending_)} - pending_);
    // With 100 stored as pending and 30 still held by this counter's flights, 70 is credited.
    // Passing 0 as landed keeps pending_ at 30, and Credit stores that 30, so the 70 is not paid
    // again at the next load.
    if (unlanded != 0)
        Credit(unlanded, 0);
    else
        UpdateResourceUI();
}

void VLResource::EnsureLoaded() {
    // A call that arrives before the first frame would otherwise work from the field's initial
    // value and write it over the stored one.
    if (!loaded_) LoadResource();
}

void VLResource::SaveResource() {
    EnsureLoaded();
    // After a landing, the value alone must not be written: the stored pending pay would still
    // include the landed coins, and the next load would pay them twice.
    if (landingsUnstored_)
        StoreLandings();
    else
        store().SetInts({{resourceCode, value}, {TotalKey(), TotalEarned}});
}

void VLResource::SetResource(int setValue) {
    EnsureLoaded();
    if (iconAnimator) iconAnimator->Play("Collect");
    value = valueMax > 0 ? std::clamp(setValue, 0, valueMax) : setValue;
    SaveResource();
    UpdateResourceUI();
}

// Changes what is shown and held in memory but writes nothing itself. The level appears only on a
// capped counter.
void VLResource::SetResource(int setValue, int setLevel) {
    level = setLevel;
    value = setValue;
    UpdateResourceUI();
}

void VLResource::AddToResource(int amount) { Credit(amount, 0); }

// `landed` is how much of the pending pay this amount settles: 0 for fresh pay, the full amount
// for coins that were in the air. The write also covers landings from earlier in the frame, so the
// flag is cleared and the ledger's later StoreLandings call returns at once.
void VLResource::Credit(int amount, int landed, const std::optional<Alongside>& alongside) {
    EnsureLoaded();
    pending_ = Saturating::Clamp(int64_t{pending_} - landed);
    value = AmountAfter(value, amount, valueMax);
    // Counts the whole gain even where the cap cuts the value: 95 + 20 under a cap of 100 leaves
    // 100, yet the total rises by 20.
    if (amount > 0) TotalEarned = Saturating::Add(TotalEarned, amount);
    landingsUnstored_ = false;
    WriteBalance(alongside);
    UpdateResourceUI();
}

void VLResource::WriteBalance(const std::optional<Alongside>& alongside) {
    if (alongside) {
        auto [first, second] = *alongside;
        store().SetInts(
            {{resourceCode, value}, {TotalKey(), TotalEarned}, {PendingKey(), pending_}, first, second});
    } else {
        store().SetInts({{resourceCode, value}, {TotalKey(), TotalEarned}, {PendingKey(), pending_}});
    }
}

void VLResource::Reserve(int amount) {
    EnsureLoaded();
    pending_ = Saturating::Add(pending_, amount);
    // CollectResource holds this write back while it starts a burst, then writes the sum once.
    if (!holdPendingWrite_) WritePending();
}

void VLResource::WritePending(const std::optional<Alongside>& alongside) {
    // The pending pay less what landed is stored only with the value that took it in.
    if (landingsUnstored_) {
        landingsUnstored_ = false;
        WriteBalance(alongside);
        return;
    }
    if (alongside) {
        auto [first, second] = *alongside;
        store().SetInts({{PendingKey(), pending_}, first, second});
    } else {
        store().SetInt(PendingKey(), pending_);
    }
}

void VLResource::Land(int amount) {
    EnsureLoaded();
    pending_ = Saturating::Clamp(int64_t{pending_} - amount);
    value = AmountAfter(value, amount, valueMax);
    if (amount > 0) TotalEarned = Saturating::Add(TotalEarned, amount);
    // Only the landing that sets the flag signs up with the ledger; further coins in the same
    // frame just add to the value in memory.
    if (!landingsUnstored_) world().Get<VLCoinLedger>().Owe(*this);
    landingsUnstored_ = true;
    UpdateResourceUI();
}

void VLResource::StoreLandings() {
    if (!landingsUnstored_) return;
    landingsUnstored_ = false;
    store().SetInts({{resourceCode, value}, {TotalKey(), TotalEarned}, {PendingKey(), pending_}});
}

void VLResource::OnDestroyed() {
    // The scene goes (a reload, the end of the program) with coins in the air: they land now.
    if (pending_ != 0)
        Credit(pending_, pending_);
    else
        StoreLandings();
}

void VLResource::UpdateResourceUI() {
    if (valueMax <= 0) {
        // Widened before abs because the lowest int has no positive counterpart in 32 bits. A
        // shortFormFrom of 0 turns the short form off.
        const bool shortForm = shortFormFrom > 0 && std::abs(int64_t{value}) >= shortFormFrom;
        if (valueText) valueText->SetText(shortForm ? ShortText(value) : GroupedText(value));
        return;
    }
    // Clamps the field itself, not just the text. The cap is above 0 from here on, so the division
    // below is defined.
    value = std::clamp(value, 0, valueMax);
    if (valueText) valueText->SetText(CappedText(value, valueMax));
    if (fill) fill->fillAmount = static_cast<float>(value) / static_cast<float>(valueMax);
    if (iconText) iconText->SetText(std::to_string(level));
}

void VLResource::OnFrame() {
    if (!refillable || isUpdating) return;
    // A full counter does not count down; refillTime stays where it was until the value drops
    // below the cap.
    if (value >= valueMax) {
        UpdateRefill();
        return;
    }
    if (refillTime <= 0) return;
    refillTime -= time().deltaTime;
    UpdateRefill();
    if (refillTime <= 0) {
        isUpdating = true;
        UpdateRefillableValue();
    }
}

void VLResource::UpdateRefillableValue() {
    EnsureLoaded();
    // Restarts at a full 60 whatever the overshoot: a countdown that ended at -0.02 does not carry
    // the 0.02 over.
    refillTime = 60;
    value = std::min(Saturating::Add(value, refillAmount), valueMax);
    if (landingsUnstored_)
        StoreLandings();
    else
        store().SetInt(resourceCode, value);
    UpdateResourceUI();
    UpdateRefill();
    isUpdating = false;
}

void VLResource::UpdateRefill() {
    if (!refillable || !refillText) return;
    refillText->SetText(value == valueMax ? "Full" : RefillText(refillAmount, refillTime));
}

std::string VLResource::GroupedText(int value) {
    std::string digits = std::to_string(std::abs(int64_t{value}));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 gets one with 6 left
        // and one with 3 left, giving 1,234,567. The i > 0 test stops 123456 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string VLResource::ShortText(int value) {
    const int64_t magnitude = std::abs(int64_t{value});
    static const struct {
        int64_t unit;
        const char* suffix;
    } kUnits[] = {{1000000000, "B"}, {1000000, "M"}, {1000, "K"}};
    std::string out = std::to_string(magnitude);
    // Units run from largest to smallest and the first that fits wins: 1,250,000 becomes 1.2M and
    // 12,345 becomes 12K. Below 1000 the number stays whole.
    for (auto u : kUnits) {
        if (magnitude < u.unit) continue;
        const int64_t whole = magnitude / u.unit;
        out = std::to_string(whole);
        // One decimal while the number is short; cut, so 999,999 never reads 1000K.
        if (whole < 10) out += "." + std::to_string(magnitude % u.unit * 10 / u.unit);
        out += u.suffix;
        break;
    }
    return value < 0 ? "-" + out : out;
}

std::string VLResource::CappedText(int value, int valueMax) {
    return std::to_string(value) + "/" + std::to_string(valueMax);
}

std::string VLResource::RefillText(int refillAmount, float refillTime) {
    std::string amount = std::to_string(refillAmount) + " more in ";
    if (refillTime >= 60) {
        // 125.5 seconds gives 2 minutes and 5 seconds; both parts are cut, not rounded.
        auto minutes = static_cast<long long>(std::floor(refillTime / 60));
        auto seconds = static_cast<long long>(std::floor(std::fmod(refillTime, 60.0f)));
        return amount + std::to_string(minutes) + "m " + std::to_string(seconds) + "s";
    }
    // Whole seconds, halves away from zero: 59.6 s shows as 60s.
    return amount + std::to_string(std::llround(refillTime)) + "s";
}

// Pay goes to the level manager's coin counter when there is one, so coins launched from this
// counter may land in another.
VLResource& VLResource::Receiver() {
    VLLevelManager* level = VLLevelManager::Instance.get();
    VLResource* counter = level ? level->coinResource.get() : nullptr;
    return counter ? *counter : *this;
}

int VLResource::flyingCoins() const {
    return static_cast<int>(std::count_if(coins_.begin(), coins_.end(), [](auto& c) { return bool(c); }));
}

void VLResource::CollectResource(int collectValue, engine::Vec3 collectFrom, engine::Vec3 collectTo,
                                 int collectAmount, float spread, float startScale, float gravity,
                                 const std::optional<Alongside>& alongside) {
    // With no coins asked for, no value is paid, but the caller's two entries are still stored.
    if (collectAmount < 1) {
        if (alongside) store().SetInts({(*alongside)[0], (*alongside)[1]});
        return;
    }
    if (!gameObject().activeInHierarchy()) {
        // No coin can fly from a hidden counter; the pay still arrives.
        log().Warning("coins: the counter " + gameObject().name() + " is inactive; " +
                      std::to_string(collectValue) + " paid without a flight");
        Receiver().Credit(collectValue, 0, alongside);
        return;
    }
    std::erase_if(coins_, [](auto& c) { return !c; });
    // 103 over 10 coins gives a share of 10 and a rest of 3; coin 0 carries 13, so the shares add
    // up to exactly 103.
    const int share = collectValue / collectAmount;
    const int rest = collectValue % collectAmount;
    VLResource& receiver = Receiver();
    receiver.holdPendingWrite_ = true;
    for (int i = collectAmount - 1; i >= 0; --i)
        StartRoutine(AnimateCollectResource(i == 0 ? share + rest : share, collectValue,
                                            static_cast<float>(i) * 0.03f, collectFrom, collectTo,
                                            static_cast<float>(collectAmount), spread, startScale, gravity));
    receiver.holdPendingWrite_ = false;
    // Stores the burst's pending pay in the same call as the caller's entries. If a share has
    // already landed during the loop, WritePending stores the whole balance instead.
    receiver.WritePending(alongside);
}

engine::Routine VLResource::AnimateCollectResource(int addValue, int /*totalValue*/, float collectDelay,
                                                   engine::Vec3 collectFrom, engine::Vec3 collectTo,
                                                   float collectAmount, float spread, float startScale,
                                                   float /*gravity*/) {
    // Chosen once, so the counter that reserves the share is the one that lands it. Held as a Ref
    // because it may be destroyed while the coin flies.
    engine::Ref<VLResource> receiver(&Receiver());
    receiver->Reserve(addValue);

    const float s = thisCanvas ? thisCanvas->scaleFactor() : 1.0f;
    const int r = random().Range(50, 650);
    engine::Vec3 spawn{collectFrom.x + s * static_cast<float>(r), collectFrom.y, collectFrom.z};
    engine::Ref<engine::GameObject> coin(resourceObject ? world().Instantiate(*resourceObject, spawn, nullptr)
                                                        : nullptr);
    if (coin) {
        coin->SetActive(true);
        coin->SetParent(&gameObject(), true);
        coin->SetAsFirstSibling();
        coin->SetLocalScale({0.05f, 0.05f, 0.05f});
        coins_.push_back(coin);
        // Reduced motion: the coin goes unseen and only the counter shows it land. It still
        // travels the same path in the same frames, so it lands, pays and is lost to a reload
        // exactly as a coin seen flying would be.
        if (VLSettings::IsOn(store(), VLSettings::Setting::ReducedMotion))
            for (engine::Image* picture : coin->GetComponentsInChildren<engine::Image>(true))
                picture->SetEnabled(false);
    } else {
        log().Error("coins: the counter " + gameObject().name() + " has no coin to fly; paid at once");
    }
    float gravityDrop = -1;
    // 12 coins give 0.48 seconds; 20 would give 0.8 and are cut to 0.6.
    float spreadTimeout = std::clamp(collectAmount * 0.04f, 0.4f, 0.6f);
    engine::Vec3 spreadPosition{};

    if (coin && spread > 0) {
        spreadPosition = coin->position() + random().InsideUnitSphere() * (spread * s);
        coin->RotateWorld(static_cast<float>(random().Range(-10, 10)));
        // The coin spreads until the time left falls to its own delay, so a longer delay means an
        // earlier departure. In a burst of 20, coin 10 has a delay of 0.3 and leaves after about
        // 0.3 seconds, coin 0 after 0.6. The coin is tested again after every wait, as it may have
        // been destroyed meanwhile.
        while (coin && spreadTimeout > collectDelay) {
            // The drop grows by a fifth each pass (-1.2, -1.44, and so on), pulling the target
            // down ever faster.
            gravityDrop *= 1.2f;
            const float grow = 6 * time().deltaTime;
            coin->SetLocalScale(
                engine::Vec3::MoveTowards(coin->localScale(), {startScale, startScale, startScale}, grow));
            // Capped at 1 so a long frame cannot throw the coin past its target: 0.1 seconds would
            // give 1.5.
            const float t = std::clamp(time().unscaledDeltaTime * 15, 0.0f, 1.0f);
            const engine::Vec3 at = coin->position();
            const engine::Vec3 to = spreadPosition + engine::Vec3{0, gravityDrop, 0};
            coin->SetPosition({at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t, 0});
            spreadTimeout -= time().deltaTime;
            co_await engine::WaitRealSeconds{time().deltaTime};
        }
    }
    spreadPosition = {};

    // Each pass covers a fraction of the remaining distance, so the coin slows as it nears; the
    // radius of 50 scaled units ends the flight.
    while (coin && DistanceXY(coin->position(), collectTo) > 50 * s) {
        const float t = std::clamp(time().unscaledDeltaTime * 10, 0.0f, 1.0f);
        const engine::Vec3 at = coin->position();
        coin->SetPosition({at.x + (collectTo.x - at.x) * t, at.y + (collectTo.y - at.y) * t, 0});
        coin->SetLocalScale(engine::Vec3::MoveTowards(coin->localScale(), {1, 1, 1}, 10 * time().deltaTime));
        co_await engine::WaitRealSeconds{time().deltaTime};
    }

    if (coin) {
        coin->SetLocalScale({1, 1, 1});
        world().Destroy(*coin);
    }
    if (iconAnimator) iconAnimator->Play("Collect");
    // Reached without a coin too, so the reserved share is still paid when none could be made or
    // it was destroyed in flight.
    if (VLResource* counter = receiver.get()) counter->Land(addValue);
    if (audioSource && !soundCollect.empty())
        audioSource->PlayOneShot(soundCollect[random().Range(0, static_cast<int>(soundCollect.size()))]);
    VLHaptics::Request(world(), engine::HapticKind::LightImpact);
}

}  // namespace Velloren
