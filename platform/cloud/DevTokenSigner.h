// RS256 JSON Web Tokens signed with OpenSSL (desktop builds): the one signer behind the
// development sign-in issuer and the test suites' identity providers.
#pragma once
#include "platform/core/Result.h"

#include <nlohmann/json.hpp>

#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace DevTokenSigner {
// header.claims.signature, each part base64url; header should carry "alg": "RS256". Fails when
// key is not an RSA private key.
Result<std::string> SignRs256(EVP_PKEY* key, const nlohmann::json& header, const nlohmann::json& claims);
}  // namespace DevTokenSigner
