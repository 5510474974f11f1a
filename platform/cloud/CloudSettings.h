// The game's backend settings: title id, service address, request time-out, the development
// sign-in issuer, the profile-picture endpoint. Read from content/settings.json,
// then "settings.json" in the data folder, then the command line, each overriding the one before.
#pragma once
#include "platform/core/Result.h"

#include <string>
#include <vector>

// The stand-in for Sign in with Apple on machines without it: tokens signed by a development
// issuer whose private key file is named here (never built into the game).
struct DevIdentityIssuerSettings {
    std::string issuer;
    std::string audience;
    std::string keyId;
    std::string privateKeyFile;  // relative to the settings file that names it
    std::string subject;         // the development identity; the device id when empty
    int lifetimeSeconds = 600;

    bool configured() const { return !issuer.empty() && !privateKeyFile.empty(); }
};

struct CloudSettings {
    std::string titleId = "C0BE1";
    // Empty: the service's own address, https://{titleId}.playfabapi.com.
    std::string backendUrl;
    // Every call ends within this time, answered or not (the service's own SDK waits 10 s).
    float requestTimeoutSeconds = 10.0f;
    // The social network's picture endpoint; "/{id}/picture?type=large" is appended.
    std::string profilePictureEndpoint = "https://graph.facebook.com";
    DevIdentityIssuerSettings devIssuer;

    // Reads the members present in a settings object over these ones. `baseFolder` resolves the
    // relative key file. Nothing changes when the text is not valid.
    Result<void> Merge(const std::string& jsonText, const std::string& baseFolder);
    Result<void> MergeFile(const std::string& path);
    // "--title-id ID", "--backend-url URL", "--cloud-settings FILE"; other arguments are left alone.
    Result<void> ApplyArguments(const std::vector<std::string>& args);
    // Checks the title id and the address: https anywhere, plain http only to this machine (a
    // session ticket must never cross a network in clear).
    Result<void> Validate() const;
    // The address calls go to, without a trailing slash.
    std::string BaseUrl() const;

    // content/settings.json of the game.
    static std::string DefaultFile();
    // DefaultFile(), then the data folder's "settings.json" when it exists.
    static Result<CloudSettings> Load();
};
