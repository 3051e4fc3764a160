// Frame windows: TDecoratedFrame, a main frame whose client window fills its client area, and
// TPaneSplitter, a window split into a left pane of a fixed share of its width and a right pane that
// can be replaced in place.
#pragma once
#include "owl/Window.h"

namespace OWL {

class TDecoratedFrame : public TWindow {
public:
    // The client window becomes the frame's child and is made together with the frame.
    TDecoratedFrame(TWindow* parent, const char* title, TWindow* clientWnd, bool trackMenuSelection = false,
                    HINSTANCE module = nullptr);
    TWindow* GetClientWindow() const { return client_; }
    void SetupWindow() override;

    LRESULT EvSize(WPARAM wp, LPARAM lp);
    DECLARE_RESPONSE_TABLE(TDecoratedFrame);

private:
    void LayoutClient();
    TWindow* client_;
};

class TPaneSplitter : public TWindow {
public:
    explicit TPaneSplitter(TWindow* parent, const char* title = nullptr, HINSTANCE module = nullptr);

    // Shows left and right side by side, the left pane taking leftShare (0..1) of the width. Both
    // become children of the splitter (their windows are made when missing).
    void SplitPane(TWindow* left, TWindow* right, float leftShare);
    // The new pane takes the old pane's place; the old one is hidden and no longer a child.
    bool ReplacePane(TWindow* oldPane, TWindow* newPane);
    TWindow* GetLeftPane() const { return left_; }
    TWindow* GetRightPane() const { return right_; }
    float GetLeftShare() const { return share_; }
    // Lays the panes out over the client area again.
    void Layout();

    LRESULT EvSize(WPARAM wp, LPARAM lp);
    DECLARE_RESPONSE_TABLE(TPaneSplitter);

private:
    void Adopt(TWindow* pane);
    TWindow* left_ = nullptr;
    TWindow* right_ = nullptr;
    float share_ = 0.5f;
};

}  // namespace OWL
