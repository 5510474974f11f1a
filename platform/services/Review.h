// The platform's in-app review flow: request it, then launch it with the request's result.
// On the desktop there is no store to rate in: the stand-in logs and reports success.
#pragma once
#include <functional>
#include <memory>
#include <string>

struct ReviewInfo {
    bool valid = false;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    // `done(error, info)`: error is empty on success.
    virtual void RequestReviewFlow(std::function<void(const std::string& error, ReviewInfo info)> done) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) = 0;

    static ReviewService& Get();
    static void Set(std::unique_ptr<ReviewService> service);
};

// The desktop stand-in: answers at once and logs "review flow requested" / "review flow launched".
class LoggedReviewService : public ReviewService {
public:
    void RequestReviewFlow(std::function<void(const std::string&, ReviewInfo)> done) override;
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) override;
    int requests = 0;
    int launches = 0;
};
