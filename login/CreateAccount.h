// The sign-up form and its photo.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "service/ServiceRecords.h"
#include "shell/base/Enums.h"
#include "shell/kit/Loader.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/TextBoxesComponent.h"

namespace login {

// A box picture of the panel and its red "!" mark, when one stands on it.
struct FormField {
    std::shared_ptr<platform::ImageObject> picture;
    std::shared_ptr<platform::ImageObject> invalidIcon;
};

class SignUpPanel : public platform::Group {
  public:
    FormField fNameField, lNameField, emailField, passwordField, locationField;
};

class CreateAccount : public NavigationView {
  public:
    static std::shared_ptr<CreateAccount> New(platform::Group* parent = nullptr) {
        return Screen::make<CreateAccount>(parent);
    }
    platform::GroupPtr GetScreen() override;
    // Set by the opener after GetScreen: runs once the confirmation is closed.
    std::function<void()> onSuccessSignup;

    std::shared_ptr<SignUpPanel> controlsGroup;
    std::shared_ptr<TextBoxesComponent> TextBoxesInst;
    std::shared_ptr<platform::TextObject> locationText;
    std::optional<rec::WireId> CountryId;
    std::optional<int> locationId;  // from 1
    std::optional<Gender> gender;
    std::shared_ptr<platform::ImageObject> vImg;
    platform::GroupPtr femaleGroup, maleGroup, genderGroup;
    std::shared_ptr<platform::ImageObject> fCheckBoxImg, mCheckBoxImg;
    std::weak_ptr<platform::Group> messageGroup;
    Loader::OverlayPtr loaderAnim;
    std::function<void()> backFunc2;

    // ---- the photo ----
    static constexpr double profilePicSize = 84;
    std::shared_ptr<platform::ImageObject> profilePicImg;  // the placeholder
    std::shared_ptr<platform::RectObject> profilePicHintRect;
    std::shared_ptr<platform::TextObject> profileHintText;
    // The file the next picture goes to; once framed, the shown photo's.
    std::string imgFileName;
    platform::Folder baseDir = platform::Folder::Caches;
    bool imgChose = false;
    // The photo shown and its file, while one shows.
    std::shared_ptr<platform::ImageObject> profilePic;
    std::shared_ptr<platform::RectObject> photoOutline;
    std::string shownImgFileName;

    void showCountryPicker();
    void toggleFemale() { toggleGender(Gender::Female); }
    void toggleMale() { toggleGender(Gender::Male); }
    void submitSignUp();
    // All five rules, in order; false when any failed (its marks and the errors dialog shown).
    bool validateSignUp(const service::SignUpParams& params);
    platform::GroupPtr showEmailQuestion(const service::SignUpParams& params);
    void sendSignUp(const service::SignUpParams& params);
    platform::GroupPtr showConfirmEmailPopUp();
    void openTerms();
    void openPrivacy();

    platform::GroupPtr showPhotoSourcePopUp();
    void takePhoto();
    void pickPhoto();
    void cropPhoto(const std::string& file);

  protected:
    CreateAccount() = default;

  private:
    void createPanel();
    double createLegalText(double top);
    void toggleGender(Gender g);
    void markInvalid(FormField& field);
    void clearInvalidMark(FormField& field);
    void openPicker();
    void photoFramed(const std::string& file);
    // A name for the next picture that is never the shown photo's.
    std::string nextPhotoName() const;
    void endEditing();
    bool countriesAsked_ = false;
    bool confirmed_ = false;
};

}  // namespace login
