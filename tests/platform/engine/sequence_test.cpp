#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace estrada {
namespace {

struct Seqs : Component {
  std::vector<std::string> log;
  Sequence Steps(std::string tag, double wait) {
    log.push_back(tag + ":begin");
    co_await Wait(wait);
    log.push_back(tag + ":end");
  }
  Sequence Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("frame" + std::to_string(i));
      co_await NextFrame();
    }
  }
};

class SequenceTest : public ::testing::Test {
 protected:
  Engine engine;
  Seqs* s = nullptr;
  void SetUp() override {
    engine.SetFixedFrameTime(1.0 / 60);
    s = engine.CreateObject("S")->AddComponent<Seqs>();
    engine.Frame();
  }
  int FramesUntil(const std::string& entry, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      engine.Frame();
      if (std::find(s->log.begin(), s->log.end(), entry) != s->log.end()) return i;
    }
    return -1;
  }
};

TEST_F(SequenceTest, FirstStepRunsInsideTheStartingCall) {
  s->StartCoroutine("A", s->Steps("a", 1));
  EXPECT_EQ(s->log, std::vector<std::string>{"a:begin"});
}

TEST_F(SequenceTest, WaitsCountWholeFramesOfGameTime) {
  struct Case {
    double wait;
    int frames;
  };
  for (Case c : {Case{1.5, 90}, Case{3, 180}, Case{0.1, 6}, Case{0, 1}, Case{1.0 / 60, 1}}) {
    s->log.clear();
    s->StartCoroutine("A", s->Steps("a", c.wait));
    EXPECT_EQ(FramesUntil("a:end"), c.frames) << "wait " << c.wait;
  }
}

TEST_F(SequenceTest, StopByNameStopsEverySequenceOfThatName) {
  s->StartCoroutine("Aviso", s->Steps("x", 1));
  s->StartCoroutine("Aviso", s->Steps("y", 1));
  s->StartCoroutine("Outro", s->Steps("z", 1));
  EXPECT_EQ(s->RunningSequences("Aviso"), 2u);
  s->StopCoroutine("Aviso");
  EXPECT_EQ(s->RunningSequences("Aviso"), 0u);
  engine.Frames(120);
  EXPECT_EQ(std::count(s->log.begin(), s->log.end(), "x:end"), 0);
  EXPECT_EQ(std::count(s->log.begin(), s->log.end(), "y:end"), 0);
  EXPECT_EQ(std::count(s->log.begin(), s->log.end(), "z:end"), 1);
}

TEST_F(SequenceTest, NothingMovesAtTimeScaleZeroButRealtimeWaits) {
  struct Real : Component {
    bool done = false;
    Sequence Go() {
      co_await WaitRealtime(0.5);
      done = true;
    }
  };
  auto* r = s->gameObject()->AddComponent<Real>();
  s->StartCoroutine("A", s->Steps("a", 0.5));
  r->StartCoroutine("R", r->Go());
  engine.time().timeScale = 0;
  engine.Frames(600);
  EXPECT_EQ(s->log.back(), "a:begin");
  EXPECT_TRUE(r->done);
  engine.time().timeScale = 1;
  EXPECT_EQ(FramesUntil("a:end"), 30);
}

TEST_F(SequenceTest, DeactivatingTheObjectStopsItsSequencesForGood) {
  s->StartCoroutine("A", s->Steps("a", 1));
  s->gameObject()->SetActive(false);
  s->gameObject()->SetActive(true);
  engine.Frames(120);
  EXPECT_EQ(s->log, std::vector<std::string>{"a:begin"});
  // Starting on an inactive object is refused, not queued.
  s->gameObject()->SetActive(false);
  s->StartCoroutine("B", s->Steps("b", 0));
  EXPECT_EQ(s->log.size(), 1u);
}

TEST_F(SequenceTest, DisablingTheComponentDoesNotStopThem) {
  s->StartCoroutine("A", s->Steps("a", 0.5));
  s->SetEnabled(false);
  EXPECT_EQ(FramesUntil("a:end"), 30);
}

TEST_F(SequenceTest, DestroyStopsSequencesAndFreesThem) {
  struct Ticker : Component {
    int* ticks;
    Sequence Go() {
      for (;;) {
        ++*ticks;
        co_await NextFrame();
      }
    }
  };
  int ticks = 0;
  auto* t = engine.CreateObject("T")->AddComponent<Ticker>();
  t->ticks = &ticks;
  t->StartCoroutine("Go", t->Go());
  engine.Frames(3);
  EXPECT_EQ(ticks, 4);
  Destroy(t->gameObject());
  engine.Frames(5);  // a still-scheduled frame would touch freed memory under the sanitizer
  EXPECT_EQ(ticks, 5) << "the frame of the destroy still runs it, later frames do not";
}

TEST_F(SequenceTest, ASequenceMayStopItselfByName) {
  struct SelfStop : Component {
    int after = 0;
    Sequence Go() {
      co_await NextFrame();
      StopCoroutine("Go");
      co_await NextFrame();
      ++after;
    }
  };
  auto* c = s->gameObject()->AddComponent<SelfStop>();
  c->StartCoroutine("Go", c->Go());
  engine.Frames(5);
  EXPECT_EQ(c->after, 0);
  EXPECT_EQ(c->RunningSequences("Go"), 0u);
}

TEST_F(SequenceTest, WaitUntilResumesInTheFrameThePredicateHolds) {
  bool flag = false;
  struct W : Component {
    bool* flag;
    bool done = false;
    Sequence Go() {
      co_await WaitUntil([this] { return *flag; });
      done = true;
    }
  };
  auto* w = s->gameObject()->AddComponent<W>();
  w->flag = &flag;
  w->StartCoroutine("Go", w->Go());
  engine.Frames(10);
  EXPECT_FALSE(w->done);
  flag = true;
  engine.Frame();
  EXPECT_TRUE(w->done);
}

TEST_F(SequenceTest, WaitDoneHoldsTheOperationAndResumesWhenItIsDone) {
  struct Op {
    bool done = false;
    bool isDone() const { return done; }
  };
  struct W : Component {
    std::weak_ptr<Op> seen;
    bool resumed = false;
    Sequence Go(std::shared_ptr<Op> op) {
      co_await WaitDone(op);
      resumed = true;
    }
  };
  auto op = std::make_shared<Op>();
  auto* w = s->gameObject()->AddComponent<W>();
  w->StartCoroutine("Go", w->Go(op));
  std::weak_ptr<Op> weak = op;
  engine.Frames(3);
  EXPECT_FALSE(w->resumed);
  op->done = true;
  op.reset();
  EXPECT_FALSE(weak.expired()) << "the waiting sequence keeps the operation alive";
  engine.Frame();
  EXPECT_TRUE(w->resumed);
  EXPECT_TRUE(weak.expired()) << "and lets go of it once finished";
}

TEST_F(SequenceTest, InvokeRepeatingFirstDelayThenPeriodInScaledTime) {
  std::vector<long long> at;
  s->InvokeRepeating("RodaLimpeza", [&] { at.push_back(engine.time().frameCount); }, 5, 5);
  long long start = engine.time().frameCount;
  engine.Frames(60 * 16);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[0] - start, 300);
  EXPECT_EQ(at[1] - start, 600);
  EXPECT_EQ(at[2] - start, 900);
  s->CancelInvoke("RodaLimpeza");
  engine.Frames(400);
  EXPECT_EQ(at.size(), 3u);
}

TEST_F(SequenceTest, InvokeOnceRunsEvenWhenDisabledAndCanBeCancelled) {
  int ran = 0, cancelled = 0;
  s->Invoke("A", [&] { ++ran; }, 0.1f);
  s->Invoke("B", [&] { ++cancelled; }, 0.1f);
  s->SetEnabled(false);
  s->CancelInvoke("B");
  EXPECT_TRUE(s->IsInvoking("A"));
  engine.Frames(10);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(s->IsInvoking("A"));
}

}  // namespace
}  // namespace estrada
