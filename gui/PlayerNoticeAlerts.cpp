/*
 * Turns waiting notices into alerts on a popup stack and adds the notice about a choice that was
 * not saved.
 */
#include "gui/PlayerNoticeAlerts.h"

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/PlayerNotices.h"
#include "gui/AlertOk.h"
#include "gui/PopupStack.h"

void PlayerNoticeAlerts::showWaiting(PopupStack& popups)
{
    const Localization& texts = Localization::getInstance();
    for (const PlayerNotices::Notice& notice : PlayerNotices::take()) {
        AlertOk* alert = AlertOk::create();
        // A notice whose alert cannot be created is passed over, and the rest are still shown.
        if (alert == nullptr) continue;
        alert->setTitle(texts.get(notice.titleKey));
        alert->setInfo(texts.get(notice.textKey));
        popups.push(alert);
    }
}

void PlayerNoticeAlerts::tellChoiceNotSaved(PopupStack* popups)
{
    if (PlayerNotices::wasPosted(PlayerNotices::STORAGE_NOT_WRITABLE_TEXT)) {
        qz::tools::log("[PlayerNoticeAlerts] a choice was not saved; the player knows that nothing is saved");
        return;
    }
    PlayerNotices::post(PlayerNotices::CHOICE_NOT_SAVED_TITLE, PlayerNotices::CHOICE_NOT_SAVED_TEXT);
    // While everything is closing, a new alert would be closed along with the rest, so the notice
    // is left waiting.
    if (popups != nullptr && !popups->isClosingAll()) showWaiting(*popups);
}
