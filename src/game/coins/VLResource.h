#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SpriteAsset.h"

namespace Velloren {

// A counted resource (the coins): an amount and a lifetime total kept in the store under
// `resourceCode`, shown on a label as "1,234" or, with a cap, "7/10", optionally refilled
// over time, and fed by coins that fly to it from the board.
//
// A burst of coins is paid before it flies: its whole value goes into the store under
// resourceCode + "PENDING" when it starts, and each coin that lands moves its share from
// there into the amount and the total in one write. When the scene goes while coins fly (a
// reload, the end of the program) the rest moves over in whole; a run that was killed leaves
// it for the next LoadResource. So no coin is lost or paid twice, and the amount shown is
// never ahead of the amount stored.
class VLResource : public engine::Component {
public:
    int value = 0;
    int TotalEarned = 0;
    int valueMax = 0;
    float refillTime = 0;
    int refillAmount = 5;
    bool refillable = false;
    engine::Ref<engine::Label> refillText;
    std::string resourceCode = "XX";
    int level = 0;
    engine::Ref<engine::Label> valueText;
    // From this balance on (in either sign; 0: never) the label shows the short form of
    // ShortText, for a counter whose place fits no more than six digits.
    int shortFormFrom = 0;
    bool isUpdating = false;
    engine::Sprite icon;
    engine::Ref<engine::Label> iconText;
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Canvas> thisCanvas;
    engine::Ref<engine::GameObject> resourceObject;
    engine::Ref<engine::Animator> iconAnimator;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::Clip> soundCollect;

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    void LoadResource();
    // Writes the amount and the total, together.
    void SaveResource();
    void SetResource(int setValue);
    // Sets the level and the amount for display only; nothing is stored.
    void SetResource(int setValue, int setLevel);
    // Adds to the amount (never below 0, never past a cap), and a positive amount to the
    // total too; both are stored at once.
    void AddToResource(int amount);
    void UpdateResourceUI();
    void UpdateRefill();
    void UpdateRefillableValue();

    // Two more keys stored in the same write as a pay: the next level, when the row that pays
    // is the one that wins it.
    using Alongside = std::array<std::pair<std::string_view, int>, 2>;

    // Flies `collectAmount` coins from the screen point `collectFrom` to `collectTo`, together
    // worth `collectValue`; the last one also carries what does not divide evenly. The burst's
    // pay is stored together with `alongside` (which is stored alone when nothing is paid).
    void CollectResource(int collectValue, engine::Vec3 collectFrom, engine::Vec3 collectTo,
                         int collectAmount, float spread, float startScale, float gravity,
                         const std::optional<Alongside>& alongside = std::nullopt);
    // One coin: bursts out, scatters, flies to the counter and adds `addValue` on arrival.
    engine::Routine AnimateCollectResource(int addValue, int totalValue, float collectDelay,
                                           engine::Vec3 collectFrom, engine::Vec3 collectTo,
                                           float collectAmount, float spread, float startScale,
                                           float gravity);

    // Coins of this counter's bursts still in the air.
    int flyingCoins() const;
    // Paid into the store under the pending key and not landed yet.
    int pendingValue() const { return pending_; }

    // The label texts: "1,234,567"; "7/10"; "5 more in 1m 30s"; "5 more in 42s".
    static std::string GroupedText(int value);
    // "123K", "1.2M", "2.1B": cut down, never rounded up, to a unit of thousands.
    static std::string ShortText(int value);
    static std::string CappedText(int value, int valueMax);
    static std::string RefillText(int refillAmount, float refillTime);

private:
    friend class VLCoinLedger;

    std::string TotalKey() const { return resourceCode + "TOTAL"; }
    std::string PendingKey() const { return resourceCode + "PENDING"; }
    // The counter that coins of this one's bursts land on: the level manager's coin counter,
    // or this one in a scene without it.
    VLResource& Receiver();
    // Reads the store before the first write, so a write never stores the defaults over it.
    void EnsureLoaded();
    // Adds `amount` as AddToResource does and takes `landed` off the pending pay, in one write
    // with `alongside`.
    void Credit(int amount, int landed, const std::optional<Alongside>& alongside = std::nullopt);
    void Reserve(int amount);
    void WritePending(const std::optional<Alongside>& alongside = std::nullopt);
    // The balance, its total and the pending pay in one write, with the keys `alongside`.
    void WriteBalance(const std::optional<Alongside>& alongside);
    // A coin's pay, `amount`, lands: credited now, stored with the frame's other landings at
    // its end (VLCoinLedger), or by any write of the counter before then.
    void Land(int amount);
    // Stores the value, the total and the pending pay when landings wait to be stored.
    void StoreLandings();

    int pending_ = 0;
    bool loaded_ = false;
    // A burst writes its pending pay once, not once per coin.
    bool holdPendingWrite_ = false;
    // Landings credited but not yet stored: the value, the total and the pending pay are
    // stored together at the next write.
    bool landingsUnstored_ = false;
    std::vector<engine::Ref<engine::GameObject>> coins_;
};

}  // namespace Velloren
