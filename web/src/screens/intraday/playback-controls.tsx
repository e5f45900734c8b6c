import { Pause, Play, StepForward } from 'lucide-react';
import { memo } from 'react';
import { pressOnce } from '../training-kit/press-once';
import { playbackSpeeds, realTimeNote, type PlaybackSpeed } from './playback-speeds';
import { stepLabel, type ScreenTab } from './screen-texts';

export interface PlaybackControlsProps {
  tab: ScreenTab;
  active: boolean;
  autoplay: boolean;
  speed: PlaybackSpeed;
  onStep: () => void;
  onAutoplay: () => void;
  onSpeed: (speed: PlaybackSpeed) => void;
}

/** The step button, and in the minute view autoplay with its speeds; unchanged by a step. */
export const PlaybackControls = memo(function PlaybackControls({
  tab,
  active,
  autoplay,
  speed,
  onStep,
  onAutoplay,
  onSpeed,
}: PlaybackControlsProps) {
  const minuteView = tab === 'intraday';
  return (
    <>
      <div className="intraday-playback real-speed">
        <button type="button" disabled={!active} onClick={onStep}>
          <StepForward size={16} /> {stepLabel(tab)} <kbd>Space</kbd>
        </button>
        {minuteView && (
          <button
            type="button"
            disabled={!active}
            aria-label="自动播放"
            aria-pressed={autoplay}
            onKeyDown={pressOnce}
            onClick={onAutoplay}
          >
            {autoplay ? <Pause size={16} /> : <Play size={16} />}
          </button>
        )}
      </div>
      {minuteView && (
        <>
          <div className="intraday-speed-options">
            <span>播放倍速</span>
            {playbackSpeeds.map((entry) => (
              <button
                key={entry}
                type="button"
                className={entry === speed ? 'active' : undefined}
                onClick={() => onSpeed(entry)}
              >
                {entry}x
              </button>
            ))}
          </div>
          <div className="intraday-real-time-note">{realTimeNote}</div>
        </>
      )}
    </>
  );
});
