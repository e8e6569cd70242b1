#include "pilots/screen_hand.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "game/host/content_names.h"

namespace pilots {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t\n");
    if (a == std::string::npos) return {};
    return text.substr(a, text.find_last_not_of(" \t\n") - a + 1);
}

bool IsUpgradeCard(const host::SeenButton& b) {
    const std::string l = Lower(b.label);
    return l.find("level") != std::string::npos && l.find("coins") != std::string::npos;
}

// A shop item on sale shows its price and nothing else.
int ItemPrice(const host::SeenButton& b) {
    const std::string l = Trimmed(b.label);
    if (l.empty() || l.find_first_not_of("0123456789") != std::string::npos) return -1;
    return ScreenHand::NumberIn(l);
}

}  // namespace

ScreenHand::ScreenHand(SpendingPolicy policy) : policy_(policy) {}

int ScreenHand::NumberIn(const std::string& text) {
    const size_t a = text.find_first_of("0123456789");
    if (a == std::string::npos) return -1;
    long long n = 0;
    for (size_t i = a; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > 2000000000) return -1;
    }
    return static_cast<int>(n);
}

bool ScreenHand::IsWayOn(const std::string& label) {
    // Read as words: "No, thanks!" is "no thanks".
    std::string words;
    for (const char c : Lower(label)) {
        const bool mark = c == ',' || c == '.' || c == '!' || c == '?' || c == ':';
        if (!mark && !(c == ' ' && (words.empty() || words.back() == ' '))) words += c;
    }
    const std::string l = Trimmed(words);
    static const char* const kWords[] = {"close", "x", "\u00d7", "\u2715", "back", "ok", "okay", "done", "play",
                                         "skip", "later", "not now", "got it", "great", "awesome", "collect", "claim"};
    for (const char* w : kWords)
        if (l == w) return true;
    static const char* const kStarts[] = {"next", "continue", "close", "back", "skip", "no thanks", "collect", "claim",
                                          "tap to continue"};
    for (const char* w : kStarts)
        if (l.rfind(w, 0) == 0) return true;
    return false;
}

int ScreenHand::CoinsShown(const host::PilotView& view) {
    for (const host::SeenText& t : view.texts())
        if (t.text.rfind("Coins: ", 0) == 0) return NumberIn(t.text);
    for (const host::SeenText& t : view.texts())
        if (t.path == host::names::kCoinsPill) return NumberIn(t.text);
    return -1;
}

bool ScreenHand::press(const host::PilotView& view, const host::SeenButton& button) {
    // One pointer for both: the joystick is let go first (this frame), the press comes after.
    if (shared_ && thumbDown_) {
        lookCountdown_ = 0;
        return true;
    }
    fingerDown_ = true;
    fingerAt_ = button.center;
    presses_.push_back(button.label.empty() ? button.path : button.label);
    firstSeen_.clear();
    sk::log::Info("autopilot: pressed \"{}\" ({}) with {} coins shown", button.label, button.path, CoinsShown(view));
    return true;
}

bool ScreenHand::spend(const host::PilotView& view) {
    const int coins = CoinsShown(view);
    if (coins < 0) return false;
    const std::vector<host::SeenButton>& seen = view.buttons();
    // In the shop: the cheapest look on sale that the coins cover.
    const host::SeenButton* item = nullptr;
    int itemPrice = 0;
    bool inShop = false;
    for (const host::SeenButton& b : seen)
        if (const int price = ItemPrice(b); price > 0) {
            inShop = true;
            if (cheapestItem_ <= 0 || price < cheapestItem_) cheapestItem_ = price;
            const bool refused = std::find(refused_.begin(), refused_.end(), b.path) != refused_.end();
            if (!refused && price <= coins && (!item || price < itemPrice)) item = &b, itemPrice = price;
        }
    if (inShop) {
        if (!wantItem_ || !item) return false;  // nothing more here: the way out is pressed next
        expecting_ = "item";
        coinsBefore_ = coins;
        refused_.push_back(item->path);
        return press(view, *item);
    }
    // The start screen.
    if (policy_.shopItem && wantItem_ && !shopOpened_ && coins >= cheapestItem_)
        for (const host::SeenButton& b : seen)
            if (Lower(Trimmed(b.label)) == "shop") {
                shopOpened_ = true;
                return press(view, b);
            }
    if (!policy_.upgrades) return false;
    const host::SeenButton* card = nullptr;
    int cardPrice = 0;
    for (const host::SeenButton& b : seen) {
        if (!IsUpgradeCard(b)) continue;
        // The price is the number before "coins"; the level comes first on the card.
        const std::string l = Lower(b.label);
        size_t end = l.find("coins");
        while (end > 0 && l[end - 1] == ' ') --end;
        size_t begin = end;
        while (begin > 0 && std::isdigit(static_cast<unsigned char>(l[begin - 1]))) --begin;
        const int price = begin < end ? NumberIn(l.substr(begin, end - begin)) : -1;
        const bool refused = std::find(refused_.begin(), refused_.end(), b.path) != refused_.end();
        if (price >= 0 && price <= coins && !refused && (!card || price < cardPrice)) card = &b, cardPrice = price;
    }
    if (!card) return false;
    expecting_ = "upgrade";
    coinsBefore_ = coins;
    lastCard_ = card->path;
    return press(view, *card);
}

ScreenHand::Answer ScreenHand::Play(const host::PilotView& view, bool thumbDown) {
    thumbDown_ = thumbDown;
    Answer answer;
    if (view.frame == 0) return answer;
    if (fingerDown_) {
        // Down last frame: lifted now.
        fingerDown_ = false;
        settle_ = 6;
        answer.busy = true;
        answer.tap.at = fingerAt_;
        return answer;
    }
    answer.busy = true;
    if (settle_ > 0) {
        if (--settle_ > 0) return answer;
        lookCountdown_ = 0;  // and look again at once
        if (!expecting_.empty()) {
            // A purchase shows as coins gone; one that took none is not tried again this visit.
            const int coins = CoinsShown(view);
            const bool bought = coins >= 0 && coinsBefore_ >= 0 && coins < coinsBefore_;
            if (expecting_ == "upgrade") {
                if (bought) ++upgradesBought_;
                else refused_.push_back(lastCard_);
            } else if (bought) {
                ++itemsBought_;
                wantItem_ = false;
            }
            expecting_.clear();
        }
        return answer;
    }
    // A look every few frames between rounds, twice a second in the round (nothing there needs
    // the hand); a new scene is looked at at once, before the joystick starts its round.
    if (view.screenId == visit_ && lookCountdown_-- > 0) {
        answer.busy = busy_;
    } else {
        lookCountdown_ = thumbDown ? 30 : 4;
        busy_ = look(view, thumbDown);
        answer.busy = busy_;
    }
    answer.tap = {fingerDown_, fingerAt_};
    return answer;
}

bool ScreenHand::look(const host::PilotView& view, bool roundUnderway) {
    // A start screen of its own each time the game scene is loaded.
    if (view.screenId != visit_) {
        visit_ = view.screenId;
        refused_.clear();
        shopOpened_ = false;
    }
    const std::vector<host::SeenButton>& seen = view.buttons();
    // A knockout victory, as its title announces it: time for a treat from the shop. Titles are
    // read only when a screen offers a way on, as the round's end does.
    if (view.screenId != 0 && announced_ != view.screenId &&
        std::any_of(seen.begin(), seen.end(), [](const host::SeenButton& b) { return IsWayOn(b.label); }))
        for (const host::SeenText& text : view.texts())
            if (Lower(text.text).find("knockout victory") != std::string::npos) {
                announced_ = view.screenId;
                ++knockouts_;
                wantItem_ = policy_.shopItem;
                break;
            }

    // An ad's close button, as soon as it shows.
    for (const host::SeenButton& b : seen)
        if (b.closesAd) return press(view, b);
    if (!roundUnderway && spend(view)) return true;
    // Any other screen: its way out or on, once it has been read.
    const double now = view.now;
    std::map<std::string, double> stillSeen;
    const host::SeenButton* ready = nullptr;
    for (const host::SeenButton& b : seen) {
        if (!IsWayOn(b.label)) continue;
        const auto it = firstSeen_.find(b.path);
        const double since = it == firstSeen_.end() ? now : it->second;
        stillSeen[b.path] = since;
        if (now - since >= kReadSeconds && !ready) ready = &b;
    }
    firstSeen_ = std::move(stillSeen);
    if (ready) return press(view, *ready);
    return !firstSeen_.empty();
}

}  // namespace pilots
