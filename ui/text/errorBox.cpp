#include "ui/text/errorBox.h"

#include "engine/render/eDrawContext.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/homeButton.h"
#include "sdk/gx/gx.h"
#include "sound/eMusicManager.h"
#include "ui/text/eFont.h"

// A text split over two lines is parenthesised: one element, not two.
const char16_t* const Messages_EN[kErrorBoxMessages] = {
    u"The Disc Cover is open. If you want to continue the game, please close the Disc Cover. ",
    u"Please insert the Brisko Game Disc. ",
    u"Please insert the Brisko Game Disc. ",
    u"The Game Disc could not be read. Please read the Wii operations manual for more information.",
    (u"An error has occurred. Press the EJECT Button, remove the Game Disc, and turn the power off. Please read "
     u"the Wii Operations Manual for more information."),
    u"Loading... ",
};
const char16_t* const Messages_FR[kErrorBoxMessages] = {
    Messages_EN[0],
    u"Veuillez insérer le disque de jeu Brisko. ",
    u"Veuillez insérer le disque de jeu Brisko. ",
    u"Impossible de lire le disque. Veuillez vous référer au mode d'emploi Wii pour plus de détails.",
    (u"Une erreur est survenue. Appuyez sur le bouton EJECT, retirez le disque et éteignez la console. Veuillez "
     u"vous référer au mode d'emploi Wii pour plus de détails."),
    u"Chargement...",
};
const char16_t* const Messages_DE[kErrorBoxMessages] = {
    u"Die Diskabdeckung ist offen. Wenn du weiterspielen möchtest, schließe bitte die Diskabdeckung.",
    u"Bitte schiebe die Brisko-Disc ein.",
    u"Bitte schiebe die Brisko-Disc ein.",
    (u"Diese Disc kann nicht gelesen werden. Bitte lies die Wii-Bedienungsanleitung, um weitere Informationen zu "
     u"erhalten."),
    (u"Ein Fehler ist aufgetreten.Drücke den Ausgabeknopf, entnimm die Discund schalte die Wii-Konsole aus. Bitte "
     u"lies dieWii-Bedienungsanleitung, um weitereInformationen zu erhalten."),
    u"Lädt...",
};
const char16_t* const Messages_IT[kErrorBoxMessages] = {
    u"Il coperchio è aperto. Se vuoi continuare il gioco, chiudi il coperchio.",
    u"Inserisci il disco di Brisko.",
    u"Inserisci il disco di Brisko.",
    (u"Impossibile leggere il disco. Per maggiori informazioni, consulta il manuale di istruzioni della console "
     u"Wii."),
    (u"Si è verificato un errore. Premi il pulsante EJECT, estrai il disco e spegni la console. Per maggiori "
     u"informazioni, consulta il manuale di istruzioni della console Wii."),
    u"Caricamento...",
};
const char16_t* const Messages_ES[kErrorBoxMessages] = {
    u"La tapa está abierta. Si quieres seguir jugando, debes cerrar la tapa. ",
    u"Inserta el disco de Brisko. ",
    u"Inserta el disco de Brisko. ",
    (u"No se puede leer el disco. Consulta el manual de instrucciones de la consola Wii para obtener más "
     u"información."),
    (u"Se ha producido un error. Pulsa el Botón EJECT, extrae el disco y apaga la consola. Consulta el manual de "
     u"instrucciones de la consola Wii para obtener más información."),
    u"Cargando... ",
};
const char16_t* const Messages_NL[kErrorBoxMessages] = {
    u"De Disc Cover is geopend. Sluit de Disc Cover als je wilt doorgaan met het spel.",
    u"Voer de disk van Brisko in.",
    u"Voer de disk van Brisko in.",
    u"De disk kan niet worden gelezen. Lees de Wii-handleiding voor meer informatie.",
    (u"Er is een fout opgetreden. Druk op de EJECT-knop, verwijder de disk en zet het Wii-systeem uit. Lees de "
     u"handleiding voor meer informatie."),
    u"Bezig met laden...",
};

namespace {

constexpr int kMaxLines = 20;
constexpr float kLineHeight = 50.0f;
constexpr float kLineMargin = 40.0f;
// By language index.
const char16_t* const* const kTables[] = {Messages_EN, Messages_FR, Messages_DE,
                                          Messages_IT, Messages_ES, Messages_NL};

}  // namespace

int findLangID() {
  const struct {
    const char* id;
    int index;
  } kIds[] = {{"de", 2}, {"fr", 1}, {"es", 4}, {"it", 3}, {"nl", 5}};
  for (const auto& l : kIds)
    if (theLang.getLangID() == l.id) return l.index;
  return 0;
}

const char16_t* errorBoxMessage(ErrorBoxEnum message) {
  const int m = message >= 0 && message < kErrorBoxMessages ? message : EB_FATAL;
  return kTables[findLangID()][m];
}

void errorBox(ErrorBoxEnum message, int frames, float alpha, float y) {
  errorBox(eStringW(errorBoxMessage(message)), frames, alpha, y, message == EB_LOADING);
}

void errorBox(const eStringW& text, int frames, float alpha, float y, bool small) {
  eRef<eDrawContext> own;  // the box may come before the application's context
  eDrawContext* dc = eDrawContext::_Current;
  if (!dc) own = dc = new eDrawContext;
  createTheFont(false);
  theFont->upload();
  disableHomeMenu();
  eInputManager::resetVibration();
  const int muted = theMusicManager.mute();
  for (int f = 0; f < frames; ++f) {
    gleClear3f(0, 0, 0);
    GXSetCullMode(GX_CULL_NONE);
    dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
    dc->setMaterial(theFont, 0);
    if (small)
      theFont->drawString(text, 400, 400, 0.75f, 1, 1, 1, 1, 0, 1, false, false, false);
    else
      drawText(dc, theFont, text, alpha, y);
    eInputManager::update();
    showHomeBtnIcon(30, 30);
    dc->setMaterial(theTextFont, 0);
    dc->endOrtho2D();
    if (frames > 1) gleFlip();
  }
  theMusicManager.turnOn(muted);
  enableHomeMenu();
}

void drawText(eDrawContext*, eFont* font, eStringW text, float alpha, float y) {
  eStringW lines[kMaxLines];
  int count = 0;
  while (!text.isEmpty() && count < kMaxLines)
    lines[count++] = theFont->getTextLine(text, kLineMargin, kLineMargin, 1.0f, false, nullptr);
  const float top = y - kLineHeight * static_cast<float>(count / 2);
  for (int i = 0; i < count; ++i)
    font->drawString(lines[i], 0, top + kLineHeight * static_cast<float>(i), 1.0f, 0, 1, 1, 1, 0, alpha, false,
                     false, false);
}
