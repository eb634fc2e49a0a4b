/*
 * Builds the about window at fixed positions and reacts to its controls. The constructor creates
 * and places the controls, opens the window, then puts the focus on OK. Link clicks are passed by
 * control number to Act, which opens the matching address, while OK and a close request end the
 * dialog there.
 */
#include "shell/about_dialog.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "formats/product.h"
#include "product_data.h"
#include "shell/core/contrast.h"
#include "shell/core/pictures.h"
#include "shell/core/shell_targets.h"
#include "shell/core/site_pages.h"
#include "shell/dialogs.h"
#include "shell/shell_services.h"
#include "text/language_table.h"

namespace rv::shell {

namespace {

// SmallDialog gets the address of this pointer; the code here only reads it, in Current.
SmallDialog* gAbout = nullptr;  // the open about dialog

wxString AboutText(const char* key) { return Utf8(GetText("About", key)); }

// Image 0 as loaded (built in or from the theme); a blank strip when there is none.
wxBitmap Banner() {
  const PngBytes& png = PicturePng(kBannerImage);
  wxImage image;
  if (!png.empty()) {
    // The stream reads the bytes in place without copying them, so png must outlive it.
    wxMemoryInputStream stream(png.data(), png.size());
    image.LoadFile(stream, wxBITMAP_TYPE_PNG);
  }
  // Catches missing bytes as well as a picture that fails to decode. A new wxImage is black, hence
  // the explicit white fill.
  if (!image.IsOk()) {
    image.Create(kBannerWidth, kBannerHeight);
    image.SetRGB(wxRect(0, 0, kBannerWidth, kBannerHeight), 255, 255, 255);
  }
  return wxBitmap(image);
}

// Without auto-resizing the control keeps the width it is placed with, so the text is centred in
// that width and not in its own. The parent window owns the control and deletes it.
wxStaticText* CentredText(wxWindow* parent, int id, const std::string& text) {
  return new wxStaticText(parent, id, Utf8(text), wxDefaultPosition, wxDefaultSize,
                          wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
}

wxGenericHyperlinkCtrl* Link(wxWindow* parent, int id, const std::string& text, const std::string& url) {
  // The generic control is drawn by wxWidgets itself, not by a native widget, so the colours set
  // below apply to it.
  auto* link = new wxGenericHyperlinkCtrl(parent, id, Utf8(text), Utf8(url), wxDefaultPosition, wxDefaultSize,
                                          wxHL_ALIGN_LEFT | wxNO_BORDER);
  // Blue, lightened where the theme's background is too dark for it.
  const wxColour back = parent->GetBackgroundColour();
  const Rgb blue = ReadableLinkColour({back.Red(), back.Green(), back.Blue()});
  // One colour for all three states: a visited or hovered link looks the same and stays as
  // readable.
  link->SetNormalColour(wxColour(blue.r, blue.g, blue.b));
  link->SetVisitedColour(wxColour(blue.r, blue.g, blue.b));
  link->SetHoverColour(wxColour(blue.r, blue.g, blue.b));
  return link;
}

}  // namespace

AboutDialog::AboutDialog(wxWindow* mainWindow)
    : SmallDialog(mainWindow, AboutText("Title"), wxSize(360, 240), &gAbout) {
  // The frame first, so that the texts lie above it.
  Place(new wxStaticBox(this, kAboutFrame, wxString()), 0, 40, 360, 150);
  // The banner takes the top 40 units, the frame runs from 40 to 190, and OK sits below it at 200.
  Place(new wxStaticBitmap(this, kAboutBanner, Banner()), 0, 0, 360, 40);
  Place(CentredText(this, kAboutTitle, ProgramTitle()), 20, 50, 320, 20);
  Place(CentredText(this, kAboutNotice, LegalNotice()), 20, 70, 320, 20);
  Place(new wxStaticText(this, kAboutWebsiteLabel, AboutText("Website")), 80, 100, 60, 20);
  Place(new wxStaticText(this, kAboutMailLabel, AboutText("Email")), 80, 120, 50, 20);
  // The label ends at 80 + 60 = 140, where the link starts; the link ends at 355, inside the 360
  // wide frame.
  Place(Link(this, kAboutWebsiteLink, WebsiteAddress(), WebsiteAddress()), 140, 100, 215, 20);
  // The text shown is the plain address, while the target is the same link that Act opens.
  Place(Link(this, kAboutMailLink, product::kSupportMail, SupportMailLink()), 140, 120, 215, 20);
  auto* ok = new wxButton(this, kAboutOk, Utf8(GetText("Dialog", "OK")));
  Place(ok, 140, 200, 80, 25);
  ok->SetDefault();
  // The links open through the shell like every other address, not by themselves.
  Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent& event) { Act(event.GetId()); });
  Open();
  ok->SetFocus();
}

// The cast holds because only the AboutDialog constructor hands out gAbout; with no dialog open
// the result is null.
AboutDialog* AboutDialog::Current() { return static_cast<AboutDialog*>(gAbout); }

// The hyperlink handler does not call Skip, so wxWidgets takes the click as handled and starts no
// browser of its own. Numbers without a case are ignored.
void AboutDialog::Act(int control) {
  switch (control) {
    case kAboutWebsiteLink:
      OpenWithShell(WebsiteAddress());
      break;
    case kAboutMailLink:
      OpenWithShell(SupportMailLink());
      break;
    case kCloseRequest:
    case kAboutOk:
      Finish();
      break;
    default:
      break;
  }
}

}  // namespace rv::shell

namespace rv {

void ShowAboutDialog(wxWindow* mainWindow) { shell::OpenOnce<shell::AboutDialog>(mainWindow); }

}  // namespace rv
