#pragma once

namespace consent {

// The user's age as the account manager keeps it; the account layer implements it and binds it in the
// container, so the age gate stores the age through the account.
class IUserAge {
  public:
    virtual ~IUserAge() = default;
    virtual int UserAge() const = 0;
    virtual void SetUserAge(int age) = 0;
};

// The stored user age, "KEY_USER_AGE": -1 while no age has been entered.
int StoredUserAge();
// Stores age through the bound account manager; without one, in the preference store directly.
void SetUserAge(int age);
// An age entered (0 or more), below the country's restricted age, in a country that is not of the legal
// type.
bool IsUnderAge(int age);
// The same for the stored age.
bool IsUnderAge();

}  // namespace consent
