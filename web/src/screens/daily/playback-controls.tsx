import { FastForward, Pause, Play, StepForward } from 'lucide-react';
import { pressOnce } from '../training-kit/press-once';
import { autoplaySpeedLabel } from './autoplay-speed';

export interface PlaybackControlsProps {
  completed: boolean;
  playing: boolean;
  intervalMs: number;
  onNext: () => void;
  onTogglePlaying: () => void;
  onNextSpeed: () => void;
}

export function PlaybackControls({
  completed,
  playing,
  intervalMs,
  onNext,
  onTogglePlaying,
  onNextSpeed,
}: PlaybackControlsProps) {
  return (
    <div className="playback-controls">
      <button type="button" className="next-button" disabled={completed} onClick={onNext}>
        <StepForward size={17} /> {completed ? '回看模式' : '下一根'}{' '}
        {!completed && <kbd>Space</kbd>}
      </button>
      <button
        type="button"
        className={playing ? 'active' : undefined}
        disabled={completed}
        onKeyDown={pressOnce}
        onClick={onTogglePlaying}
      >
        {playing ? <Pause size={17} /> : <Play size={17} />}
      </button>
      <button type="button" onClick={onNextSpeed}>
        <FastForward size={17} />
        <small>{autoplaySpeedLabel(intervalMs)}</small>
      </button>
    </div>
  );
}
