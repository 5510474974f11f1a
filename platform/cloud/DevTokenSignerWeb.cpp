// The web build has no development issuer: the browser version offers no Apple stand-in.
#include "platform/cloud/SignInWithApple.h"

namespace SignInWithApple {
Result<std::string> SignDevelopmentToken(const DevIdentityIssuerSettings&, const std::string&)
{
    return Error{"the development sign-in issuer is not available in the browser"};
}
}  // namespace SignInWithApple
